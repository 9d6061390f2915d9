-- Invoicing settings of the demo: a small account tree (income and the
-- output VAT under taxes payable), the names and taxable accounts of the
-- parking items, and the east office's file numbering. The offices' item
-- mappings are those of the cashier's demo.
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('2221', '应交税费', NULL);
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('222101', '应交增值税（销项税额）', '2221');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('222102', '应交增值税（简易计税）', '2221');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('6001', '主营业务收入', NULL);
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('600101', '物业管理收入', '6001');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('600102', '停车服务收入', '6001');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('60010201', '月租停车收入', '600102');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('60010202', '临时停车收入', '600102');
INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('60010203', '非机动车停车收入', '600102');

UPDATE SETUPSFXM SET 显示名称 = '物业服务费', 应税科目 = '222101' WHERE DH = '0101';
UPDATE SETUPSFXM SET 显示名称 = '停车服务费', 应税科目 = '222101' WHERE DH = '0501';
UPDATE SETUPSFXM SET 显示名称 = '临时停车服务费', 应税科目 = '222101' WHERE DH = '0502';
UPDATE SETUPSFXM SET 显示名称 = '非机动车停车服务费', 应税科目 = '222102' WHERE DH = '0503';

INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0101', '222101', '3040502020100000000', '物业管理服务', 6);
INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0503', '222102', '3040502020200000000', '非机动车停车服务费', 3);

UPDATE 设置管理处 SET 编号字 = '888', 起始编号 = 57 WHERE GYD_DH = '01';
