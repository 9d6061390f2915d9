-- Demo approval paths and the approvals of the demo requests: discounts up to
-- 20 percent are approved by the east supervisor (P02), larger ones by the
-- east then the west supervisor (P03), both posts of login 1002. Request 2 waits
-- for P02; requests 3 to 5 went through their route; request 4 was refused.
INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000001', '小幅优惠', 0, 20, 1);
INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000002', '大幅优惠', 20, 100, 2);
INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D01', 'P02', 1);
INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000002', 'D01', 'P02', 1);
INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000002', 'D02', 'P03', 2);

INSERT INTO 停车费优惠签报审批路径 (编号, 序, 部门, 岗位) SELECT 编号, 1, 'D01', 'P02' FROM 停车费优惠签报记录 WHERE 流水号 IN (2, 3, 4, 5);
INSERT INTO 停车费优惠签报审批路径 (编号, 序, 部门, 岗位) SELECT 编号, 2, 'D02', 'P03' FROM 停车费优惠签报记录 WHERE 流水号 IN (4, 5);

INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序) SELECT 编号, 'D01', 'P02', 1 FROM 停车费优惠签报记录 WHERE 流水号 = 2;
INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果)
SELECT 编号, 'D01', 'P02', 1, '王强', '1002', '同意', 审批时间, 1 FROM 停车费优惠签报记录 WHERE 流水号 = 3;
INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果)
SELECT 编号, 'D01', 'P02', 1, '王强', '1002', '情况属实，同意', 审批时间, 1 FROM 停车费优惠签报记录 WHERE 流水号 IN (4, 5);
INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果)
SELECT 编号, 'D02', 'P03', 2, '王强', '1002', '优惠幅度过大，不同意', 审批时间, 0 FROM 停车费优惠签报记录 WHERE 流水号 = 4;
INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果)
SELECT 编号, 'D02', 'P03', 2, '王强', '1002', '同意', 审批时间, 1 FROM 停车费优惠签报记录 WHERE 流水号 = 5;
