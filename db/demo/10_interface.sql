-- The parking cloud Quorvel, and a second linked garage: the east office's
-- commercial garage (garage 1 is linked in 06_registrations.sql).
INSERT INTO 停车场系统名称 (名称, 说明) VALUES ('Quorvel', 'Quorvel停车场云平台');
INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (3, 'Quorvel', '1010', '88');
