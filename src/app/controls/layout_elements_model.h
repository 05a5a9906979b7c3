#pragma once

#include "models/controller_layout.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// The elements of one layout as rows for QML to place, bottom to top: sorted by zOrder, elements
// of equal zOrder in layout order, so later rows lie above earlier ones. Geometry roles are
// canvas fractions (x and w of the width, y and h of the height). Shared by the play surface,
// the gallery's thumbnails and the editor.
class LayoutElementsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows the layout")

    Q_PROPERTY(QString category READ category NOTIFY layoutChanged)
    Q_PROPERTY(int count READ count NOTIFY layoutChanged)

public:
    enum Role { ElementIdRole = Qt::UserRole + 1, TypeRole, XRole, YRole, WRole, HRole, LabelRole };

    explicit LayoutElementsModel(QObject *parent = nullptr);

    void setLayout(const ControllerLayout &layout);
    // Takes `element` in place of the layout's element at `position` (in layout order), for an
    // editor that changes one element at a time. Views hear of one changed row: with
    // `geometryOnly` only its box roles changed, otherwise anything about it. False, with
    // nothing changed, for a position out of range or a new zOrder (the stacking order would
    // change): the caller then sets the whole layout.
    bool updateElement(qsizetype position, const ControlElement &element, bool geometryOnly);
    const ControllerLayout &layout() const { return m_layout; }

    QString category() const { return m_layout.category; }
    int count() const { return int(m_order.size()); }
    // The element of a row; the row must exist.
    const ControlElement &element(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void layoutChanged();

private:
    ControllerLayout m_layout;
    // Indexes into m_layout.elements, bottom to top.
    QList<qsizetype> m_order;
};

} // namespace qvo
