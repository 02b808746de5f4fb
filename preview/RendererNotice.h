#pragma once

#include <QLabel>

// Shown in place of a page whose renderer ended: says what happened in a few plain words.
class RendererNotice : public QLabel {
    Q_OBJECT

public:
    explicit RendererNotice(QWidget* parent = nullptr);
};
