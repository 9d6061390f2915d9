#pragma once
#include <QString>

// The wording of an amount in capital numerals, as receivable rows, receipts
// and invoices carry it beside the figure: "壹拾贰圆叁角肆分伍厘陆毫",
// "壹佰零壹圆整". Four decimals (角 分 厘 毫), the sign is never spelled, and
// a zero amount (or text that is no number) gives empty text.
QString AmountToCapitals(const QString& amount);
