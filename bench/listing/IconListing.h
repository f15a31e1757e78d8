#pragma once
// The file pane's icon view listing a folder of N files, and a bare Qt icon view filled with
// the same items. Each returns the seconds up to the first paint, or -1 when not every file
// was shown.
namespace listing {

double ClientIcons(int count);
double BareIcons(int count);

}  // namespace listing
