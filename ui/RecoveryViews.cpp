#include "RecoveryViews.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString fileName(const QByteArray& file) {
    return QFile::decodeName(file.mid(file.lastIndexOf('/') + 1));
}

} // namespace

QString copyTime(const recovery::Copy& copy) {
    return QDateTime::fromMSecsSinceEpoch(copy.time).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString copyDocument(const recovery::Copy& copy) {
    return copy.content.path.isEmpty() ? QStringLiteral("untitled")
                                       : QFile::decodeName(copy.content.path);
}

RecoveryBar::RecoveryBar(QWidget* parent) : NoticeBar(QStringLiteral("RecoveryBar"), parent) {
    m_open =
        addButton(QStringLiteral("Open"), QStringLiteral("open"), [this] { emit openChosen(); });
    m_showAll = addButton(QStringLiteral("Show all"), QStringLiteral("showAll"),
                          [this] { emit showAllChosen(); });
    m_discard = addButton(QStringLiteral("Discard"), QStringLiteral("discard"),
                          [this] { emit discardChosen(); });
    m_close = addButton(QStringLiteral("Close"), QStringLiteral("close"), [] {});
    for (QPushButton* button : {m_open, m_showAll, m_discard, m_close})
        button->setFocusPolicy(Qt::NoFocus);
}

void RecoveryBar::offer(const recovery::Copy& copy) {
    const QString name =
        copy.content.path.isEmpty() ? copyDocument(copy) : fileName(copy.content.path);
    showWith(QStringLiteral("Unsaved text from %1 of %2 was kept")
                 .arg(copyTime(copy), copyDocument(copy)),
             QStringLiteral("Unsaved text of %1 was kept").arg(name), true);
}

void RecoveryBar::tell(const QString& notice) {
    showWith(notice, {}, false);
}

void RecoveryBar::showWith(const QString& message, const QString& brief, bool offering) {
    for (QPushButton* button : {m_open, m_showAll, m_discard})
        button->setVisible(offering);
    m_close->setVisible(!offering);
    showMessage(message, brief);
}

RecoverTextDialog::RecoverTextDialog(const QList<recovery::Copy>& copies, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RecoverTextDialog"));
    setWindowTitle(QStringLiteral("Recover text"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Document"), QStringLiteral("First line")});
    for (const recovery::Copy& copy : copies) {
        auto* item = new QTreeWidgetItem(m_list);
        if (copy.content.hasText()) {
            item->setText(0, copyTime(copy));
            item->setText(1, copyDocument(copy));
            item->setText(2, QString::fromUtf8(recovery::firstLine(copy.content.text)));
            item->setData(0, Qt::UserRole, copy.file);
        } else {
            item->setText(0, fileName(copy.file));
            item->setText(1, QStringLiteral("could not be read and was skipped"));
            item->setFlags(Qt::NoItemFlags);
        }
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    open->setDefault(true);
    QPushButton* discard =
        buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    const auto chosen = [this] {
        const QTreeWidgetItem* item = m_list->currentItem();
        return item ? item->data(0, Qt::UserRole).toByteArray() : QByteArray();
    };
    const auto enable = [=] {
        open->setEnabled(!chosen().isEmpty());
        discard->setEnabled(!chosen().isEmpty());
    };
    connect(m_list, &QTreeWidget::currentItemChanged, this, enable);
    connect(m_list, &QTreeWidget::itemDoubleClicked, open, &QPushButton::click);
    connect(open, &QPushButton::clicked, this, [this, chosen] {
        m_chosen = chosen();
        accept();
    });
    connect(discard, &QPushButton::clicked, this, [this, chosen] {
        emit discardChosen(chosen());
        delete m_list->currentItem();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->flags() & Qt::ItemIsEnabled) {
            m_list->setCurrentItem(m_list->topLevelItem(row));
            break;
        }
    }
    enable();
    resize(640, 320);
}
