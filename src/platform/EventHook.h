#pragma once
// Hands the events of a widget to a function: true from the function swallows
// the event. The hook belongs to the widget and goes with it.
//
//   new EventHook(Picture5, [this](QEvent* e) {
//       return e->type() == QEvent::MouseButtonDblClick && (Picture5_DblClick(), true);
//   });
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

class EventHook : public QObject {
public:
    EventHook(QWidget* w, std::function<bool(QEvent*)> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return f_(event); }

private:
    std::function<bool(QEvent*)> f_;
};
