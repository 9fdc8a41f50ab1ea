#pragma once
// What poppler reads from a PDF: its page count and the text of one page, in drawing order.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace TestSupport {

inline QString RunTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString& path) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// poppler gives the ideographic space as a plain one.
inline QString AsPdfText(QString text) {
    return text.replace(QChar(0x3000), QLatin1Char(' '));
}

// -raw keeps the strings in the order they were drawn.
inline QString PdfPageText(const QString& path, int page) {
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

} // namespace TestSupport
