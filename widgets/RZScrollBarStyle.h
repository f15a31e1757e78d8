#pragma once
// The one scroll-bar look shared by the folder tree, the file views, the move dialog's tree and
// the transfer lists.

class QAbstractScrollArea;

void ApplySharedScrollBarStyle(QAbstractScrollArea* view);
