#pragma once

#include <QList>
#include <QSize>

namespace yyf {

struct Tool;

void FillPrinterList(Tool& tool);
void OnPaperSelected(Tool& tool);
void OnPortraitClicked(Tool& tool);
void OnLandscapeClicked(Tool& tool);
// Asks the printer shown what paper it has, off the window's thread; the preview shows what it
// cuts once it answers.
void OnPrinterSelected(Tool& tool);

// The papers of the paper list, short side first, in 0.1 mm.
QList<QSize> ListedPapers();
// The paper and orientation the print dialog left, where they differ from the tool's: the paper
// list and the orientation buttons show them and the pictures are laid out again.
void FollowPrintDialog(Tool& tool, QSize paper, bool portrait);

}  // namespace yyf
