-- The suite's payment methods, read by the cashier, the settlement screen and
-- the collection reports. A name holding "支付宝" or "微信" is paid by QR code;
-- one holding "现金" is the cashier's default.
CREATE TABLE 收款方式列表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    收款方式 TEXT NOT NULL
);
