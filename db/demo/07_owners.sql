-- Demo buildings, rooms and occupants of both offices (current ones and some who
-- moved out), and ownership periods for a few spaces of the east office's garage 1.
-- Space 005 changed hands: its first owner's period is settled, the second is
-- current. Each space's owner copy and 产权人ID repeat its current period.
INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (1, '01', '1', '栋', NULL, NULL);
INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (2, '01', '2', '栋', NULL, NULL);
INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (3, '01', '10', '栋', '1', '单元');
INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (4, '02', '西1', '栋', NULL, NULL);

INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (1, 1, '101');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (2, 1, '102');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (3, 1, '201');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (4, 2, '101');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (5, 2, '202');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (6, 3, '1001');
INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (7, 4, '101');

INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (1, 1, '赵磊', '新进户', '2018-05-01');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (2, 2, '周杰', '新进户', '2019-03-15');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (3, 3, '孙强', '已迁出', '2016-07-01');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (4, 3, '杨帆', '新进户', '2021-09-01');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (5, 4, '吴婷', '新进户', '2020-01-10');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (6, 6, '黄敏', '新进户', '2022-04-20');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (7, 6, '钱进', NULL, '2015-02-01');
INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (8, 7, '李娜', '新进户', '2020-08-08');

INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 1, ID, 1, '0501', 80, '1栋101室 赵磊', 1, '粤A10001', '2023-01-10', '2023-02-01', NULL, '13900000001'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '001';
INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 2, ID, 1, '0501', 80, '1栋102室 周杰', 2, '粤A10002', '2023-03-01', '2023-03-01', NULL, '13900000002'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '002';
INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 3, ID, 1, '0501', 60, '1栋201室 杨帆', 4, NULL, '2023-06-18', '2023-07-01', NULL, '13900000004'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '003';
INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 4, ID, 1, '0501', 90, '1栋201室 孙强已迁出', 3, '粤A10003', '2019-04-01', '2019-04-01', '2021-08-31', '13900000003'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '005';
INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 5, ID, 1, '0501', 90, '1栋201室 杨帆', 4, '粤A10004', '2021-09-01', '2021-09-01', NULL, '13900000004'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '005';
INSERT INTO 车位产权 (ID, 车位ID, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话)
SELECT 6, ID, 1, '0501', 80, '2栋101室 吴婷', 5, '粤A10005', '2022-11-11', '2022-12-01', NULL, '13900000005'
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '004';

-- The owner copy of each space from its current (latest) period.
UPDATE 车位说明表 SET
    产权人ID = (SELECT MAX(p.ID) FROM 车位产权 p WHERE p.车位ID = 车位说明表.ID)
WHERE ID IN (SELECT 车位ID FROM 车位产权);
UPDATE 车位说明表 SET
    自用 = (SELECT p.自用 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    收费项目 = (SELECT p.收费项目 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    费用 = (SELECT p.费用 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    产权人 = (SELECT p.产权人 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    ZH_ID = (SELECT p.ZH_ID FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    车牌号 = (SELECT p.车牌号 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    购买时间 = (SELECT p.购买时间 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    计费日期 = (SELECT p.计费日期 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID),
    联系电话 = (SELECT p.联系电话 FROM 车位产权 p WHERE p.ID = 车位说明表.产权人ID)
WHERE 产权人ID IS NOT NULL;
