/*
 * Builds and runs the about box, a fixed-size child form laid out in twips with the banner, two
 * labels, a two-tone rule and two buttons. The constructor only creates and connects the widgets;
 * Form_Load centres the form and fills the version texts, so it must run before the box is shown.
 * 确定, Enter and Esc all unload the form through cmdOK, and 系统信息 starts the desktop's
 * system-information program or says it is unavailable.
 */
#include "shell/frmAbout.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "shell/Banner.h"

namespace {

// A bar 15 twips high drawn by filling its background with colour; right is an x coordinate, not a
// width, so Line1 spans 8640 - 60 = 8580 twips.
QFrame* line(QWidget* parent, const QString& name, const QColor& colour, double left, double top, double right)
{
    auto* l = Ui::make<QFrame>(parent, name, {}, left, top, right - left, 15);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于DomivarMIS系统2011版"));
    Twips::resize(this, 8640, 7080);

    Picture1 = Ui::make<QLabel>(this, QStringLiteral("Picture1"), {}, 0, 0, 8640, 810);
    Picture1->setPixmap(BannerArtwork());
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label7 = Ui::label(this, QStringLiteral("Label7"), {}, 240, 1080, 4935, 255);
    lblTitle = Ui::label(this, QStringLiteral("lblTitle"), {}, 240, 1320, 4515, 255);
    QPalette black = lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);
    // The grey bar lies 30 twips above the white one; together they draw the rule over the
    // buttons.
    Line1[1] = line(this, Ui::indexed(QStringLiteral("Line1"), 1), QColor(128, 128, 128), 60, 5760, 8640);
    Line1[0] = line(this, Ui::indexed(QStringLiteral("Line1"), 0), Qt::white, 60, 5790, 8640);
    cmdOK = Ui::make<QPushButton>(this, QStringLiteral("cmdOK"), QStringLiteral("确定"), 7395, 6075, 1140, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = Ui::make<QPushButton>(this, QStringLiteral("cmdSysInfo"), QStringLiteral("系统信息"), 7410, 6525, 1125, 345);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::Form_Load()
{
    CenterForm(this);
    Label7->setText(QStringLiteral("Tolvane系统%1.%2.%3")
                        .arg(TOLVANE_VERSION_MAJOR)
                        .arg(TOLVANE_VERSION_MINOR)
                        .arg(TOLVANE_VERSION_PATCH));
    lblTitle->setText(QStringLiteral("DomivarMIS系统2011版的一部分"));
}

void frmAbout::cmdOK_Click() { Unload(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo()
{
    // The desktop's own system-information program stands in for the one
    // that the registry names on the original platform.
    const QString program = Desktop::FindSystemInfoProgram();
    // An empty path means no such program was found; a program that fails to start falls through
    // to the same message.
    if (!program.isEmpty() && Desktop::StartProgram(program))
        return;
    MsgBox::show(QStringLiteral("此时系统信息不可用"), MsgBox::OKOnly);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Routed through click() so each of these keys takes the same path as a mouse press on 确定.
        cmdOK->click();
        return;
    default:
        ChildForm::keyPressEvent(event);
    }
}
