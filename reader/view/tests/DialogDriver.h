#pragma once
// Working modal dialogs from a test: an action runs on the dialog once its own event loop
// shows it, as a user's clicks would.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs `act` on the next modal dialog of type D that opens (gives up after two seconds).
template <class D>
void whenOpen(std::function<void(D&)> act) {
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if ((!dialog || !dialog->isVisible()) && ++*ticks < 400) return;
        timer->stop();
        timer->deleteLater();
        if (dialog) act(*dialog);
    });
    timer->start();
}

// The button (or option) of `parent` that shows `text`; nullptr when none does.
template <class B = QAbstractButton>
B* buttonText(QWidget& parent, const QString& text) {
    for (B* b : parent.findChildren<B*>())
        if (b->text() == text) return b;
    return nullptr;
}

inline void click(QWidget& parent, const QString& text) {
    QAbstractButton* b = buttonText(parent, text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Writes the window as drawn to TARNLOW_LOOK_DIR/name.png when that variable is set, for a
// person to look at.
inline void lookAt(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("TARNLOW_LOOK_DIR");
    if (!dir.isEmpty()) window.grab().save(dir + u'/' + name + QStringLiteral(".png"));
}
