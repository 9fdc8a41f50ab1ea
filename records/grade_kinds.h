#pragma once
// The kind of drill a grade line belongs to, for the kind column of the teacher's desk.

#include "records/grade_line.h"

#include <QHash>
#include <QString>

namespace Module1 {

// The kind of drill each set title in the settings belongs to (たしざん …, かず), the title cut
// to its width in the record as the record holds it.
QHash<QString, QString> KindsOfSettingsTitles();
// The same, where a title that two kinds' sets share is only さんすう: a line of it may be of
// either kind, and its drill's answers are told apart by nothing but their kind.
QHash<QString, QString> AnswerKindsOfSettingsTitles();

// The kind column: a generation error's own kind, else the kind of the title in the settings,
// else what the result's form tells (てん: さんすう, かい or a text: かず).
QString KindOfLine(const GradeLine& line, const QHash<QString, QString>& titleKinds);

} // namespace Module1
