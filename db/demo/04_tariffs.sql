-- Temporary-parking tariff of the first demo garage: 15 free minutes, charging
-- again after midnight for stays of 60 minutes or more, capped at 50 yuan,
-- charged under fee item 0502 临时停车费.
INSERT INTO 车库临停计费标准 (车库ID, 免费时间, 零点计费, 计零点时间, 上限额, 时段计费标准, 收费项目)
VALUES (1, 15, 1, 60, 50, '60|5|首小时{}60|3|之后每小时{}720|20|夜间', '0502');
