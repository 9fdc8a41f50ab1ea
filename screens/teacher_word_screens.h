#pragma once
// The teacher's password (あいことば), when the teacher wants one: あいことば asks for it before
// 設定 opens, and あいことば設定 (from the settings menu) sets or clears it. Without one set the
// settings button opens the settings menu as always.

#include "toolkit/screen.h"

class QLabel;
class QLineEdit;

namespace Toolkit {
class CommandButton;
}

namespace Screens {

// The start screen's settings button: the settings menu, through あいことば when a word is set.
void OpenSettings();

class TeacherWordGate : public Toolkit::Screen {
    Q_OBJECT
public:
    TeacherWordGate();
    void FormActivate() override;

    QLineEdit* WordBox() const { return word_; }
    QLabel* Told() const { return told_; }
    Toolkit::CommandButton* EnterButton() const { return enter_; }
    Toolkit::CommandButton* BackButton() const { return back_; }

private:
    void EnterClick();
    void BackClick();

    QLineEdit* word_ = nullptr;               // Text1
    QLabel* told_ = nullptr;                  // Label3: a wrong word
    Toolkit::CommandButton* enter_ = nullptr; // Command1 はいる
    Toolkit::CommandButton* back_ = nullptr;  // Command2 もどる
};

class TeacherWordSettings : public Toolkit::Screen {
    Q_OBJECT
public:
    TeacherWordSettings();
    void FormLoad() override;

    QLineEdit* NewWordBox() const { return word_; }
    QLineEdit* AgainBox() const { return again_; }
    QLabel* State() const { return state_; }
    QLabel* Told() const { return told_; }
    Toolkit::CommandButton* SetButton() const { return set_; }
    Toolkit::CommandButton* ClearButton() const { return clear_; }
    Toolkit::CommandButton* BackButton() const { return back_; }

private:
    void ShowState();
    void SetClick();
    void ClearClick();

    QLabel* state_ = nullptr;                 // Label2: whether a word is set, and where
    QLineEdit* word_ = nullptr;               // Text1
    QLineEdit* again_ = nullptr;              // Text2
    QLabel* told_ = nullptr;                  // Label3: what is wrong with the new word
    QLabel* about_ = nullptr;                 // Label4: what it guards and what a lost word costs
    Toolkit::CommandButton* set_ = nullptr;   // Command1 きめる
    Toolkit::CommandButton* clear_ = nullptr; // Command3 あいことばをなくす
    Toolkit::CommandButton* back_ = nullptr;  // Command2 もどる
};

} // namespace Screens
