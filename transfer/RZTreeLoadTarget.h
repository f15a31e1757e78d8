#pragma once
// The window the tree loader reports to once the whole remote tree is in the model.
class RZTreeLoadTarget {
public:
    // GUI thread, before the load starts: the window readies what the report will run.
    virtual void ConnectTreeLoad() = 0;
    // Loader thread, when the load has ended.
    virtual void SendSigLoadTreeItem() = 0;

protected:
    ~RZTreeLoadTarget() = default;
};
