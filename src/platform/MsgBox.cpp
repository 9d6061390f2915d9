#include "platform/MsgBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <cmath>

#include "platform/ChineseLocale.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace MsgBox {
namespace {

// The window a box stands over: the active one; with none (the operator in
// another program while a timer has something to say), the modal dialog
// running, which the box then blocks from above instead of from wherever
// the desktop puts a window of no owner (behind that dialog, whose clicks
// would then do nothing).
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

// The chosen file, or empty text when the dialog is cancelled.
QString fileName(const QString& caption, const QString& dir, const QString& filter, QFileDialog::AcceptMode accept,
                 QFileDialog::FileMode mode)
{
    QFileDialog dialog(ownerWindow(), caption, dir, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    ChineseLocale::applyTo(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The answer of each standard button of a kind of box, the first one the
// default (but where the kind says otherwise).
struct ButtonAnswer {
    QMessageBox::StandardButton qt;
    Result r;
};
QList<ButtonAnswer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case OKOnly: return {{QMessageBox::Ok, OK}};
    case OKCancel: return {{QMessageBox::Ok, OK}, {QMessageBox::Cancel, Cancel}};
    case AbortRetryIgnore: return {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
    case YesNoCancel: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
    case YesNo:
    case YesNoDefaultNo: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}};
    case RetryCancel: return {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}};
    }
    return {{QMessageBox::Ok, OK}};
}

class QtBackend final : public Backend {
public:
    Result show(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        QMessageBox box(ownerWindow());
        prepare(box, text, buttons, icon, title);
        const QList<ButtonAnswer> list = answersOf(buttons);
        const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const ButtonAnswer& b : list)
            if (b.qt == pressed)
                return b.r;
        // Closing the box with Esc or the title bar answers its cancel.
        if (buttons == OKOnly)
            return OK;
        return buttons == YesNo || buttons == YesNoDefaultNo ? No : Cancel;
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override
    {
        return fileName(caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override
    {
        return fileName(caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    }
    QString anyFileName(const QString& caption, const QString& dir, const QString& filter) override
    {
        return fileName(caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    }
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                     int answerLength) override
    {
        QInputDialog box(ownerWindow());
        prepareInput(box, prompt, title, defaultText, answerLength);
        *ok = box.exec() == QDialog::Accepted;
        return *ok ? box.textValue() : QString();
    }
};

QtBackend g_qt;
Backend* g_backend = &g_qt;

QString orAppTitle(const QString& t) { return t.isEmpty() ? AppTitle : t; }

} // namespace

int answerRoom(const QFontMetrics& fm, int length)
{
    QStringList runs;
    for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        runs << QString(length, c);
    return Twips::toPx(WidestTextTwips(runs, fm));
}

void prepareInput(QInputDialog& box, const QString& prompt, const QString& title, const QString& defaultText,
                  int answerLength)
{
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultText);
    if (answerLength <= 0)
        return;
    auto* field = box.findChild<QLineEdit*>();
    if (!field)
        return;
    // The field's frame and margins beside its text: what its own size
    // hint adds to the 17 average characters it is sized for.
    const QFontMetrics fm(field->font());
    const int frame = field->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    field->setMinimumWidth(answerRoom(fm, answerLength) + frame);
}

int titleRoom(const QWidget* box, const QString& title)
{
    // The title in the box's font, and beside it the window's icon and its
    // buttons, each about as wide as the title bar is high.
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    return box->fontMetrics().horizontalAdvance(title) + 4 * bar;
}

int wrapWidth(const QWidget* box)
{
    const QScreen* screen = box->screen();
    return qMin(screen ? screen->availableGeometry().width() / 2 : 500, 500);
}

int lineRoom(const QFont& font, const QString& text)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak))
        widest = qMax(widest, fm.horizontalAdvance(line));
    // The fraction of a pixel the last glyph reaches past a whole one.
    return int(std::ceil(widest)) + 1;
}

void prepare(QMessageBox& box, const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    case NoIcon: break;
    }
    const QList<ButtonAnswer> list = answersOf(buttons);
    QMessageBox::StandardButtons all;
    for (const ButtonAnswer& b : list)
        all |= b.qt;
    box.setStandardButtons(all);
    box.setDefaultButton(buttons == YesNoDefaultNo ? QMessageBox::No : list.first().qt);
    // The box measures a line of Chinese narrowly in some fonts and cut its
    // last character: the text's label is at least as wide as its longest
    // line in its own font, while that line is no wider than a box wraps at.
    // A longer one wraps, the label as high as its lines need.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const int room = lineRoom(label->font(), text);
        if (room <= wrapWidth(&box)) {
            const QMargins m = label->contentsMargins();
            label->setMinimumWidth(room + m.left() + m.right() + 2 * label->margin());
        }
    }
    // A short text makes a narrow box, and the window's title bar would cut
    // its title: the box is at least as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleRoom(&box, title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
}

Result show(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return g_backend->show(text, buttons, icon, orAppTitle(title));
}

QString openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return g_backend->openFileName(caption, dir, filter);
}

QString saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return g_backend->saveFileName(caption, dir, filter);
}

QString anyFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return g_backend->anyFileName(caption, dir, filter);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok, int answerLength)
{
    bool dummy = false;
    return g_backend->inputBox(prompt, orAppTitle(title), defaultText, ok ? ok : &dummy, answerLength);
}

void setBackend(Backend* b) { g_backend = b ? b : &g_qt; }
Backend* backend() { return g_backend; }

} // namespace MsgBox
