#pragma once
// Code page 932 (Windows Shift-JIS): decoded through a table taken from glibc iconv when
// building, encoded through iconv itself.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace Module1 {

// nullopt when the text holds a character that code page 932 cannot store.
std::optional<QByteArray> EncodeCp932(const QString& text);

// Bytes that are not valid code page 932 become U+FFFD; decoding never fails.
QString DecodeCp932(QByteArrayView bytes);

bool IsCp932Encodable(const QString& text);

// The first character (a whole surrogate pair outside the basic plane) that code page 932
// cannot store; nullopt when it stores the whole text.
std::optional<QString> FirstCharacterNotInCp932(const QString& text);

// Code page 932 agrees with ASCII on its first 128 codes, so such text converts by itself.
bool IsAscii(QByteArrayView bytes);
bool IsAscii(QStringView text);

} // namespace Module1
