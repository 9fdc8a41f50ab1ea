#include "records/list_change.h"

#include <QStringList>
#include <algorithm>

namespace Module1 {

namespace {

// A name as a file name: no folder separators, no control characters, no leading dot.
QString FileNamePart(const QString& name) {
    QString part;
    for (const QChar c : name.trimmed()) {
        part += c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    }
    while (part.startsWith(u'.')) {
        part[0] = u'_';
    }
    return part;
}

QString FreeStem(const QString& stem, const std::function<bool(const QString&)>& stemFree,
                 QStringList& taken) {
    QString free = stem;
    for (int n = 2; (taken.contains(free) || !stemFree(free)) && n < 1000; ++n) {
        free = stem + u'_' + QString::number(n);
    }
    taken << free;
    return free;
}

constexpr int kMovesTold = 15;

} // namespace

std::vector<RecordMove> PlanRecordMoves(const std::vector<ClassMember>& saved,
                                        const std::vector<ListRow>& rows,
                                        const QSet<int>& withRecords, QDate today,
                                        const std::function<bool(const QString&)>& stemFree) {
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString aside = kFormerChildrenFolder + u'/';
    std::vector<RecordMove> moves;
    QStringList taken;
    QSet<int> places;
    for (const ListRow& row : rows) {
        places.insert(row.now.number);
    }
    QSet<int> listed;
    for (const ClassMember& child : saved) {
        listed.insert(child.number);
        const auto carrier = std::find_if(rows.begin(), rows.end(), [&child](const ListRow& row) {
            return row.origin.number != 0 && SameChild(row.origin, child);
        });
        if (!withRecords.contains(child.number)) {
            continue;
        }
        if (carrier == rows.end()) {
            const QString stem = aside + QStringLiteral("%1_%2_%3")
                                             .arg(child.number, 2, 10, QLatin1Char('0'))
                                             .arg(FileNamePart(child.name), day);
            moves.push_back({RecordMove::Why::Left, child, 0, FreeStem(stem, stemFree, taken)});
        } else if (carrier->now.number != child.number) {
            moves.push_back({RecordMove::Why::Renumbered, child, carrier->now.number, {}});
        }
    }
    // Records of a number the list does not hold are left alone, until a child is given it.
    QList<int> unlisted(withRecords.begin(), withRecords.end());
    std::sort(unlisted.begin(), unlisted.end());
    for (const int number : unlisted) {
        if (!listed.contains(number) && places.contains(number)) {
            const QString stem =
                aside + QStringLiteral("%1_%2").arg(number, 2, 10, QLatin1Char('0')).arg(day);
            moves.push_back(
                {RecordMove::Why::NotListed, {number, {}}, 0, FreeStem(stem, stemFree, taken)});
        }
    }
    return moves;
}

std::vector<ChildFilesMove> FilesMovesOf(const std::vector<RecordMove>& moves) {
    std::vector<ChildFilesMove> files;
    for (const RecordMove& move : moves) {
        files.push_back({move.child.number, move.toNumber, move.asideStem});
    }
    return files;
}

QString RecordMovesQuestion(const std::vector<RecordMove>& moves, const std::vector<ListRow>& rows,
                            const QSet<int>& withRecords) {
    // A message box may break a line after a slash: a word joiner keeps the path whole.
    const QString folder = kChildRecordFolder + u'/' + QChar(0x2060) + kFormerChildrenFolder;
    QStringList told;
    for (const RecordMove& move : moves) {
        switch (move.why) {
        case RecordMove::Why::Renumbered:
            told << QStringLiteral("・%1さん：%2番 から %3番へ")
                        .arg(move.child.name)
                        .arg(move.child.number)
                        .arg(move.toNumber);
            break;
        case RecordMove::Why::Left:
            told << QStringLiteral("・%1さん（%2番、名簿から けした子）：%3 フォルダへ")
                        .arg(move.child.name)
                        .arg(move.child.number)
                        .arg(folder);
            break;
        case RecordMove::Why::NotListed:
            told << QStringLiteral("・名簿に なかった %1番の せいせき：%2 フォルダへ")
                        .arg(move.child.number)
                        .arg(folder);
            break;
        }
    }
    if (told.size() > kMovesTold) {
        const qsizetype more = told.size() - kMovesTold;
        told = told.mid(0, kMovesTold);
        told << QStringLiteral("・ほか %1人").arg(more);
    }
    QStringList fresh;
    for (const ListRow& row : rows) {
        if (row.origin.number == 0 && withRecords.contains(row.now.number)) {
            fresh << QStringLiteral("%1さん（%2番）").arg(row.now.name).arg(row.now.number);
        }
    }
    QString text = QStringLiteral("保存すると、子どもの せいせきも いっしょに うつします。\r\r") +
                   told.join(u'\r');
    if (!fresh.isEmpty()) {
        text += QStringLiteral("\r\rあたらしく 名簿に 入れた ") + fresh.join(QStringLiteral("、")) +
                QStringLiteral("は、せいせき なしで はじまります。");
    }
    return text + QStringLiteral("\r\r保存しますか？");
}

} // namespace Module1
