#pragma once
// かず設定: titles and count ranges of the five number drills, checked against
// 0 < Xmin <= Xmax <= 10 before they are written to kazu.ini.

#include "editors/problem_set_editor.h"
#include "toolkit/screen_names.h"

namespace Editors {

class NumberEditor : public ProblemSetEditor {
    Q_OBJECT
public:
    NumberEditor();

    // Whether a set's two texts are a range the drills can use.
    static bool RangeUsable(const QString& minText, const QString& maxText);

protected:
    bool CheckSets(bool returning) override;

private:
    void BuildSet(int set);
};

} // namespace Editors
