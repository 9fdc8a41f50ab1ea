#pragma once
// スタート: the hub. Runs the start-up sequence, shows the teacher's message and today's date,
// opens the menus, the settings menu and the grade record, and ends the program.

#include "settings/class_list.h"
#include "toolkit/idle_watch.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QDate>
#include <QPixmap>
#include <array>
#include <vector>

class QDialog;

class QPlainTextEdit;

namespace Screens {

// The date as the start screen shows it: "2003年 10月 26日 日ようび".
QString StartDateText(const QDate& date);

class StartScreen : public Toolkit::Screen {
    Q_OBJECT
public:
    StartScreen();
    void FormLoad() override;
    void FormActivate() override;
    // The start screen never refuses the close box: closing it ends the program.
    bool QueryUnload(int) override { return false; }

protected:
    void ClosedByCloseBox() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildFrames();
    void BuildTitle();
    void BuildMenu();
    void BuildMessage();
    void BuildGrade();
    void BuildDecorations();
    void DrawPictures();
    // Draws the pictures once: at once when they were all read ahead, else (while painting) at
    // the next turn.
    void DrawPicturesWhenRead(bool painting);
    void ShowMessageAndDate();
    // The notice that the results are not being kept, shown only while that is so.
    void ShowGradesNotice();
    // Who is practising, shown only while the class list has names.
    void BuildChild();
    void ShowChild();
    void FitName();
    void SetChildLinesInPanel();
    void ChooseClick();
    // おわり: forgets who was practising and asks the next child.
    void EndClick();
    void ForgetWhenIdle();
    // The chosen child's own record, else seiseki.txt.
    QString ShownGradeRecord() const;
    // The message gives up its last lines to who is practising and to the notice, whichever
    // are shown.
    void LayOutMessageFoot();

    void MenuButtonClick(int index); // Command2(index)
    void SettingsButtonClick();      // Command1
    void QuitClick();
    void TitleClick();        // Label1
    void GradePictureClick(); // Image5
    // Opens the grade record; the viewer's process id when there is one to wait for, else 0.
    int StartGradeViewer();
    QDialog* ShowGradeRecordToRead();
    bool GradeRecordThere(const QString& path);

    // Command2(0) かず, then Command2(1..) the arithmetic kinds in the order of their table.
    std::vector<Toolkit::CommandButton*> menuButtons_;
    Toolkit::CommandButton* settingsButton_ = nullptr; // Command1
    Toolkit::CommandButton* quitButton_ = nullptr;     // やめる
    QPlainTextEdit* message_ = nullptr;                // Text1
    std::array<QLabel*, 2> headings_{};         // Label9(0) the message title, Label9(1) the menu's
    Toolkit::TextBox* date_ = nullptr;          // Text2(0)
    Toolkit::ImageBox* gradePicture_ = nullptr; // Image5
    QLabel* gradeNotice_ = nullptr;             // Label4
    QLabel* notKeptNotice_ = nullptr;           // Label5, below the message
    Toolkit::ClickLabel* titleLabel_ = nullptr; // Label1
    Toolkit::ShapeBox* childPanel_ = nullptr;   // Shape2, behind who is practising
    QLabel* childNumber_ = nullptr;             // Label11: "3ばん"
    QLabel* childLabel_ = nullptr;              // Label10: "あおき　はるとさん"
    Toolkit::CommandButton* chooseButton_ = nullptr; // Command3: えらぶ, while nobody is chosen
    Toolkit::CommandButton* endButton_ = nullptr;    // Command_end: おわり, while someone is
    Toolkit::IdleWatch* idle_ = nullptr;
    std::vector<Module1::ClassMember> classList_;
    bool picturesDrawn_ = false;
};

} // namespace Screens
