#include "platform/MsgBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/ChineseLocale.h"

namespace MsgBox {
namespace {

// The chosen file, or empty text when the dialog is cancelled.
QString fileName(const QString& caption, const QString& dir, const QString& filter, QFileDialog::AcceptMode accept,
                 QFileDialog::FileMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, dir, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    ChineseLocale::applyTo(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

class QtBackend final : public Backend {
public:
    Result show(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Critical: box.setIcon(QMessageBox::Critical); break;
        case Question: box.setIcon(QMessageBox::Question); break;
        case Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Information: box.setIcon(QMessageBox::Information); break;
        case NoIcon: break;
        }
        struct B { QMessageBox::StandardButton qt; Result r; };
        QList<B> list;
        switch (buttons) {
        case OKOnly: list = {{QMessageBox::Ok, OK}}; break;
        case OKCancel: list = {{QMessageBox::Ok, OK}, {QMessageBox::Cancel, Cancel}}; break;
        case AbortRetryIgnore: list = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}}; break;
        case YesNoCancel: list = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}}; break;
        case YesNo: list = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
        case RetryCancel: list = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : list)
            all |= b.qt;
        box.setStandardButtons(all);
        box.setDefaultButton(list.first().qt);
        const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const B& b : list)
            if (b.qt == pressed)
                return b.r;
        // Closing the box with Esc or the title bar answers its cancel.
        if (buttons == OKOnly)
            return OK;
        return buttons == YesNo ? No : Cancel;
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
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override
    {
        return QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, ok);
    }
};

QtBackend g_qt;
Backend* g_backend = &g_qt;

QString orAppTitle(const QString& t) { return t.isEmpty() ? AppTitle : t; }

} // namespace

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

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    bool dummy = false;
    return g_backend->inputBox(prompt, orAppTitle(title), defaultText, ok ? ok : &dummy);
}

void setBackend(Backend* b) { g_backend = b ? b : &g_qt; }
Backend* backend() { return g_backend; }

} // namespace MsgBox
