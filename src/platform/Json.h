#pragma once
// Reading a JSON object that came from outside (a web service's reply):
// a strict streaming reader (UTF-8, nothing after the value, escapes
// resolved) that hands back the object's members in the text's own order.
// The raw text is never searched: a name written with escapes ("c\u006fde")
// is the same name, and a name inside a nested object is not a top-level
// one.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace Json {

struct Member;

struct Value {
    enum Kind { Null, Bool, Number, String, Object, Array };
    Kind kind = Null;
    bool boolean = false;
    // String: the text. Number: as written for a fraction or an exponent,
    // else the whole number in plain digits.
    QString text;
    // Number: the whole number when it is one within 64 bits.
    std::optional<qint64> whole;
    // Number: the nearest double.
    double real = 0;
    std::vector<Member> members; // Object: in the text's order, repeats kept
    std::vector<Value> items;    // Array

    bool isNumber() const { return kind == Number; }
    // A whole number within the range of int, read exactly as written (a
    // fraction written with zeros, "100.0", or an exponent, "1e2", counts
    // when the value written is whole); nothing for anything else.
    std::optional<int> toInt() const;
    // The last member named key of an object; nullptr when none.
    const Value* member(QStringView key) const;
};

struct Member {
    QString key;
    Value value;
};

// How deep objects and arrays may nest in a text that is read.
inline constexpr int MaxDepth = 64;

// The members of the JSON object that is the whole of text, in the text's
// order; nothing when text is not one well-formed object, nests deeper than
// MaxDepth, holds a NUL byte, or names one member twice at its top level.
// Names and strings are taken as written: a leading U+FEFF stays part of
// them.
std::optional<std::vector<Member>> topLevelMembers(const QByteArray& text);

} // namespace Json
