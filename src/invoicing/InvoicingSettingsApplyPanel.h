#pragma once
// The apply panel "应用到其他项目" of the invoicing settings (Picture1): the
// offices other than the one shown, to choose those the shown office's
// settings are copied to. The screen lists the offices, does the copy when
// 应用 is clicked and is told when the panel closes.
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/Panel.h"

class QListWidget;
class QPushButton;

class ApplyToOfficesPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the screen.
    explicit ApplyToOfficesPanel(QWidget* screen);

    // Lists the offices to choose from, each its entry and its code.
    void ListOffices(const QList<std::pair<QString, QString>>& offices);
    // The codes of the offices chosen, in the order listed.
    QStringList Chosen() const;
    // Shows the panel in front.
    void Open();
    // Hides the panel; Closed follows.
    void Close();

    CloseBox* Image1 = nullptr;
    QListWidget* List1 = nullptr;     // the offices; several may be chosen
    QPushButton* Command4 = nullptr;  // 应用

signals:
    // 应用 was clicked.
    void ApplyClicked();
    // The panel was closed (the close box, or Close()).
    void Closed();
};
