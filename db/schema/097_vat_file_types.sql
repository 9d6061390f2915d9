-- The VAT ticket type an interface file was exported for (票据类型代号), by
-- its row in the journal of outside requests, written before the file is
-- handed over: a file whose desk went without its outcome is located in the
-- books of that type when the VAT print dialog opens on it again, whatever
-- type that desk or this one has saved as its choice.
CREATE TABLE 增值税接口文件类型 (
    请求ID INTEGER PRIMARY KEY,
    票据类型代号 TEXT COLLATE NOCASE NOT NULL
);
