-- Demo garages: three in the east office, one in the west office.
INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, updatedate, interacted, Sc)
VALUES (1, '01', '1', '东区一号地下车库', '1号楼地下一层', 40, 'A', '0501', 300, 0, '2024-01-01 09:00:00', 0, 0);
INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, updatedate, interacted, Sc)
VALUES (2, '01', '2', '东区二号地面车库', NULL, 24, 'B', '0501', 200, 1, '2024-01-01 09:00:00', 0, 0);
INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, updatedate, interacted, Sc)
VALUES (3, '01', '10', '东区商业楼车库', '商业楼地下二层', 60, 'C', '0501', 350, 0, '2024-01-01 09:00:00', 0, 0);
INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, updatedate, interacted, Sc)
VALUES (4, '02', '1', '西区地下车库', NULL, 30, 'X', '0501', 250, 0, '2024-01-01 09:00:00', 0, 0);
