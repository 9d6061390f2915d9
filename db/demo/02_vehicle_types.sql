-- Vehicle types of both kinds. 限停 lists the types that may park on a space
-- designated for the type, each name followed by ","; Null places no restriction.
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('小型轿车', '机动车', '小型轿车,', '蓝色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('越野车', '机动车', '小型轿车,越野车,', '蓝色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('面包车', '机动车', '小型轿车,越野车,面包车,', '蓝色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('大型客车', '机动车', '大型客车,货车,', '黄色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('货车', '机动车', '货车,', '黄色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('新能源轿车', '机动车', '小型轿车,新能源轿车,', '绿色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('摩托车', '机动车', '摩托车,', '黄色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('自行车', '非机动车', '自行车,', '', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('电动自行车', '非机动车', '自行车,电动自行车,', '白色', '2024-01-02 09:00:00', 0, 0, '超级用户');
INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID) VALUES ('三轮车', '非机动车', NULL, '', '2024-01-02 09:00:00', 0, 0, '超级用户');
