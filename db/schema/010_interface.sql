-- The parking-cloud services a garage can be linked to (车库接口设置.系统
-- names one by its 名称). Its rows are kept outside this program; a non-empty
-- 说明 has the cashier offer the whitelist extension after each collection in
-- the garages linked to the service.
CREATE TABLE 停车场系统名称 (
    名称 TEXT PRIMARY KEY,
    说明 TEXT
);
