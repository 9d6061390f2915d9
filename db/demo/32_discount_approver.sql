-- A second person on the approval paths, so that a request is drafted by
-- one person and approved by another: 周洁 (login 1004/1234), the east
-- office's manager (P06), now takes the first step of both paths in place
-- of the east supervisor (P02, 王强, who drafts the demo requests). Requests
-- submitted before keep the route they were given: request 2 still waits
-- for P02.
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1004', '周洁', '1234', NULL);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) VALUES ('P06', '东区经理', 'D01', 'G2', '1004', 0, '2020-01-01');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('1004', 'P06', 1, '2020-01-01', NULL);

-- Her menu: the approval screen.
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('APPROVER', 'P06', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('APPROVER', 'TolvaneT', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('APPROVER', '停车费优惠签报审批', 1);

UPDATE 停车费优惠签报审批路径设置详细 SET 岗位 = 'P06' WHERE 岗位 = 'P02';
