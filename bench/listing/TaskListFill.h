#pragma once
// The upload list filled with N queued tasks, and one refresh of it with nothing changed, each
// against a bare Qt model and view doing the same. Each returns seconds, -1 when the list did
// not show every task or the unchanged refresh changed the view.
namespace listing {

double ClientTaskFill(int count);
double BareTaskFill(int count);
double ClientTaskRefresh(int count);
double BareTaskRefresh(int count);

}  // namespace listing
