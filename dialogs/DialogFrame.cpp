/*
 * Sets up the shared frame of the message windows and makes their icon canvas and their fixed-size
 * plain-text message label.
 */
#include "dialogs/DialogFrame.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

void DialogFrame::SetUp(QDialog *dialog, QSize size)
{
    // WindowCloseButtonHint is left out, so the title bar offers no close button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setModal(true);
    dialog->setFixedSize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres by the top-left corner: an area centred at (960, 520) and a 387 x 114 dialog
        // give (767, 463). Without a primary screen the position is left as it is.
        dialog->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

QLabel *DialogFrame::MakeCanvas(QWidget *parent)
{
    auto *canvas = new QLabel(parent);
    canvas->setObjectName(QStringLiteral("Canvas1"));
    canvas->setFixedSize(48, 48);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return canvas;
}

QLabel *DialogFrame::MakeMessage(QWidget *parent, QSize size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("stMsg"));
    // Shown as given: a message holding "<" is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedSize(size);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}
