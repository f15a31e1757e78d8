#pragma once
// An image label with two plain flags that the tool-bar buttons carry.
#include <QLabel>

class QBaseLabel : public QLabel {
    Q_OBJECT

public:
    enum AppLabelType { AppLabel_Tool = 0 };

    explicit QBaseLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    void SetLabelType(AppLabelType type) { labelType = type; }
    AppLabelType GetLabelType() const { return labelType; }
    void SetAllowDragFlag(bool allow) { allowDrag = allow; }
    bool IsAllowDrag() const { return allowDrag; }

private:
    AppLabelType labelType = AppLabel_Tool;
    bool allowDrag = false;
};
