#pragma once
// たしざん設定, ひきざん設定, かんけい設定, かけざん設定: the five problem sets of one arithmetic
// kind, checked by their ranges and by generating a sheet from each before they are written.

#include "editors/arithmetic_family.h"
#include "editors/problem_set_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <array>

namespace Editors {

class ArithmeticEditor : public ProblemSetEditor {
    Q_OBJECT
public:
    explicit ArithmeticEditor(const ArithmeticFamily& family);

    const ArithmeticFamily& Family() const { return family_; }
    // The swap box of a set (1..5), nullptr on screens without one.
    QCheckBox* SwapBox(int set) const { return swap_.at(static_cast<std::size_t>(set - 1)); }

protected:
    void StoreExtras(int set, Module1::IniSection& record) override;
    void LoadExtras(int set, const Module1::IniSection* record) override;
    bool CheckSets(bool returning) override;

private:
    void BuildSet(int set);
    void BuildHelp();
    void BuildRelationDiagram(int top);
    bool RangeCheck();
    bool GenerationCheck(bool returning);

    const ArithmeticFamily& family_;
    std::array<QCheckBox*, Module1::kSetCount> swap_{};
};

} // namespace Editors
