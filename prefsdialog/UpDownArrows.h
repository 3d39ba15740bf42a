#pragma once

#include <QWidget>

class QToolButton;

// A pair of small up and down arrows beside a numeric field. They take no
// keyboard focus and hold no value: each click on a half emits its signal
// once (holding it down repeats, as the platform's spin arrows do).
class UpDownArrows : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

Q_SIGNALS:
    void Up();
    void Down();

private:
    QToolButton *m_up;
    QToolButton *m_down;
};
