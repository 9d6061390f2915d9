#pragma once
// The one seam for message boxes, input boxes and file dialogs. The real
// backend shows Qt dialogs; tests install a scripted backend.
#include <QString>

class QFont;
class QFontMetrics;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace MsgBox {

// YesNoDefaultNo: [是] and [否], [否] the default (Enter answers it), where
// [是] is the step that cannot be taken back.
enum Buttons {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    YesNoDefaultNo = YesNo + 256,
};
enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Result { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The application title that a box without a title of its own carries.
inline const QString AppTitle = QStringLiteral("Bersala");

class Backend {
public:
    virtual ~Backend() = default;
    virtual Result show(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // Returns the chosen path, or empty text when the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    // An open-file dialog that also takes the name of a file that does not
    // exist yet (and asks nothing about an existing one).
    virtual QString anyFileName(const QString& caption, const QString& dir, const QString& filter)
    {
        return openFileName(caption, dir, filter);
    }
    // answerLength: the longest answer expected, in characters (0: any).
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                             int answerLength) = 0;
};

// An empty title shows the application title.
Result show(const QString& text, Buttons buttons = OKOnly, Icon icon = NoIcon, const QString& title = QString());
QString openFileName(const QString& caption, const QString& dir, const QString& filter);
QString saveFileName(const QString& caption, const QString& dir, const QString& filter);
QString anyFileName(const QString& caption, const QString& dir, const QString& filter);
// An answer of up to answerLength letters and digits (an order or an invoice
// number) shows whole in the box's field while it is typed; 0 leaves the
// field as wide as the box makes it.
QString inputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* ok = nullptr, int answerLength = 0);

// The real box of show(), ready to be shown: text, title, icon, buttons (the
// first the default), at least as wide as its title needs, and its text's
// label as wide as its longest line (one that a box does not wrap).
void prepare(QMessageBox& box, const QString& text, Buttons buttons, Icon icon, const QString& title);
// The width in pixels that the longest line of text takes in font, with the
// fraction of a pixel its last glyph may reach.
int lineRoom(const QFont& font, const QString& text);
// The widest line a message box shows unwrapped: half its screen, at most
// 500 pixels (Qt's own limit).
int wrapWidth(const QWidget* box);
// The real input box of inputBox(), ready to be shown: prompt, title, the
// default text, and a field wide enough for answerLength letters or digits
// in the box's font.
void prepareInput(QInputDialog& box, const QString& prompt, const QString& title, const QString& defaultText,
                  int answerLength);
// The width in pixels a text of length letters or digits may take in fm:
// as many of the widest of them.
int answerRoom(const QFontMetrics& fm, int length);
// The width a box's title bar needs for that title: the title in the box's
// font, the window's icon and its buttons.
int titleRoom(const QWidget* box, const QString& title);

// Installs a backend (not owned); nullptr restores the real one.
void setBackend(Backend* backend);
Backend* backend();

} // namespace MsgBox
