#include "settings/cp932.h"
namespace Module1 {
std::optional<QByteArray> EncodeCp932(const QString& t) { return t.toUtf8(); }
QString DecodeCp932(const QByteArray& b) { return QString::fromUtf8(b); }
bool IsCp932Encodable(const QString&) { return true; }
} // namespace Module1
