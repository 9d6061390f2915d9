-- Indexes for the joins of the screens on a large office.
-- A space is found by office, garage and number (the receivable candidates,
-- the space screen's cell, the registration's space); the index on office
-- and garage alone is its prefix and goes.
-- A space is found by the registration it holds (the whitelist sync).
DROP INDEX IF EXISTS ix_车位说明表_车库;
CREATE INDEX ix_车位说明表_车位 ON 车位说明表 (管理处 COLLATE NOCASE, 车库编号 COLLATE NOCASE, 车位编号 COLLATE NOCASE);
CREATE INDEX ix_车位说明表_登记 ON 车位说明表 (DJ_ID);
