-- The collections of a registration by receipt day (the collection detail
-- report reaches the months only through their registration): the receipt
-- range is sought within each registration's rows instead of reading every
-- month it has. Only a registration's rows are held, as by its payer index.
CREATE INDEX ix_WYZJ_登记_收款 ON WYZJ (DJ_ID, ZJ_SKRQ) WHERE DJ_ID IS NOT NULL;
