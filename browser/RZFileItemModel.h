#pragma once
// The file pane's item models. An entry dragged out of a view can only be moved, never copied:
// the disk holds each item once.
#include <QStandardItemModel>

class RZFileItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
};
