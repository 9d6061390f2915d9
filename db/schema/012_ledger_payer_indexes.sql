-- A receivable belongs to a registration (DJ_ID) or to an ownership period
-- (CW_ID), never to both: each payer index holds only the rows of its own
-- kind, so writing a registration's months leaves the ownership index
-- untouched (and the other way round). Lookups by payer ("DJ_ID = ?")
-- use them as before.
DROP INDEX ix_WYZJ_登记;
DROP INDEX ix_WYZJ_产权;
CREATE INDEX ix_WYZJ_登记 ON WYZJ (DJ_ID, ZJ_CNY, ZJ_LX) WHERE DJ_ID IS NOT NULL;
CREATE INDEX ix_WYZJ_产权 ON WYZJ (CW_ID, ZJ_CNY, ZJ_LX) WHERE CW_ID IS NOT NULL;
