-- Demo staff, offices, fee items and menu rights.
-- Logins: 1001/1234 (one post), 1002/1234 (three posts, one of them left),
-- 1003/1234 (has left the company), superuser kelPo/brivat.

INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '管理处');
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('02', '职能部门');

INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D01', '东区管理处', '01', 1);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D02', '西区管理处', '01', 2);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D09', '财务部', '02', 9);

INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '收费员');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G2', '主管');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G3', '财务');

INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1001', '张丽', '1234', NULL);
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1002', '王强', '1234', NULL);
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1003', '李明', '1234', '2024-06-30');

INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P01', '东区收费员', 'D01', 'G1', '1001', 0, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P02', '东区主管', 'D01', 'G2', '1002', 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P03', '西区主管', 'D02', 'G2', '1002', 1, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P04', '财务会计', 'D09', 'G3', '1002', 0, '2020-01-01');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P05', '西区收费员', 'D02', 'G1', '1003', 0, '2020-01-01');

INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1001', 'P01', 1, '2020-01-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1002', 'P02', 1, '2020-01-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1002', 'P03', 0, '2021-03-01', NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1002', 'P04', 0, '2019-01-01', '2022-12-31');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1003', 'P05', 1, '2020-01-01', NULL);

-- Permission groups: CASHIER (the cashier's menus), ADMIN (everything).
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('CASHIER', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('ADMIN', 'P02', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('ADMIN', 'P03', 1);

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', 'TolvaneT', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '停车费收费', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '外部请求核对', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '定期用户登记', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '停车费优惠签报', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '停车统计报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '车位收款明细统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('CASHIER', '车型设置', 1);

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', 'TolvaneT', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费收费', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '外部请求核对', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '定期用户登记', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费用应收生成', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费优惠签报', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费结帐处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费优惠签报审批', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车统计报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '车位应收帐款收款情况', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '车位收款明细统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '车位设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '车库设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '临停计费标准设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '接口设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '车型设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('ADMIN', '停车费优惠签报审批路径设置', 1);

-- The east office's head may see every office.
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('Tolvane', 'D01', 'P02');

INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('01', '东区管理处', 'D01');
INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('02', '西区管理处', 'D02');

INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('0101', '物业管理费', '物业收费', NULL);
INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('0501', '月租停车费', '停车收费', NULL);
INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('0502', '临时停车费', '停车收费', NULL);
INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('0503', '非机动车停车费', '停车收费', NULL);
INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('0599', '旧停车费', '停车收费', '2020-01-01');
