-- A tax-control book whose numbers the program prints negative (red-letter)
-- invoices on: 负数发票 1. Such a book is offered only in the red-letter
-- refund, never for printing an ordinary invoice; every other book prints
-- ordinary ones.
ALTER TABLE 票据入库单 ADD COLUMN 负数发票 INTEGER DEFAULT 0;
