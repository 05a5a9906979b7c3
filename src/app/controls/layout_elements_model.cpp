/*
 * Presents a layout's elements to QML as a flat list in drawing order. The layout keeps its own
 * element order; a separate list of indexes, rebuilt by setLayout, maps rows to elements, and row
 * lookups go through it. A single-element update leaves that list alone, so it is accepted only
 * while the element's stacking value stays the same.
 */
#include "app/controls/layout_elements_model.h"

#include <algorithm>
#include <numeric>

namespace qvo {

LayoutElementsModel::LayoutElementsModel(QObject *parent) : QAbstractListModel(parent) {}

void LayoutElementsModel::setLayout(const ControllerLayout &layout)
{
    beginResetModel();
    m_layout = layout;
    m_order.resize(m_layout.elements.size());
    // Starts from layout order, which the stable sort then keeps among equal values: zOrders 2, 0,
    // 2, 1 give the order 1, 3, 0, 2.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [this](qsizetype a, qsizetype b) {
        return m_layout.elements.at(a).zOrder() < m_layout.elements.at(b).zOrder();
    });
    endResetModel();
    Q_EMIT layoutChanged();
}

bool LayoutElementsModel::updateElement(qsizetype position, const ControlElement &element,
                                        bool geometryOnly)
{
    // A position out of range is not in the list and gives -1, so the test below returns before
    // at() could reach outside the elements.
    const qsizetype row = m_order.indexOf(position);
    if (row < 0 || m_layout.elements.at(position).zOrder() != element.zOrder())
        return false;
    m_layout.elements[position] = element;
    const QModelIndex changed = index(int(row));
    if (geometryOnly)
        Q_EMIT dataChanged(changed, changed, {XRole, YRole, WRole, HRole});
    else
        Q_EMIT dataChanged(changed, changed);
    return true;
}

const ControlElement &LayoutElementsModel::element(int row) const
{
    return m_layout.elements.at(m_order.at(row));
}

int LayoutElementsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LayoutElementsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ControlElement &e = element(index.row());
    switch (role) {
    case ElementIdRole: return e.id();
    case TypeRole: return QString(toName(e.type()));
    case XRole: return e.x();
    case YRole: return e.y();
    case WRole: return e.w();
    case HRole: return e.h();
    case LabelRole: return e.label();
    default: return {};
    }
}

QHash<int, QByteArray> LayoutElementsModel::roleNames() const
{
    return {{ElementIdRole, "elementId"}, {TypeRole, "type"}, {XRole, "xFraction"}, {YRole, "yFraction"},
            {WRole, "widthFraction"}, {HRole, "heightFraction"}, {LabelRole, "label"}};
}

} // namespace qvo
