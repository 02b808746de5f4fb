/*
 * Sets up a centred, word-wrapped, plain-text label that fills the room its layout gives it and
 * starts out hidden.
 */
#include "RendererNotice.h"

RendererNotice::RendererNotice(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("RendererEndedNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    hide();
}
