#pragma once
// The client's look in one place: every style sheet and every compiled-in image path a widget
// shows is named here once, grouped by what it styles; the widgets read them from here.
// Templates carry a %1 for QString::arg. Folders end with '/', for a state's image name after them.
//
// The file-type icons' folder stays with the icon-map reader, and the designer forms keep
// their own looks.

// Text over the pale selection images of rows, tree items and menus: the palette's white is
// unreadable there. Macros so the style strings below stay compile-time literals.
#define RZ_SELECTED_TEXT_COLOUR "#17325c"
#define RZ_DISABLED_TEXT_COLOUR "#707070"
// A label with no frame or fill of its own: the tool-bar buttons and the hot-file labels.
#define RZ_FLAT_LABEL                                                                            \
    "QLabel{background: transparent; border:0px groove gray;padding:2px 4px;border-radius:0px;" \
    "border-left-width:0px;border-right-width:0px}"

namespace RZLook {

inline constexpr char SelectedTextColour[] = RZ_SELECTED_TEXT_COLOUR;
inline constexpr char DisabledTextColour[] = RZ_DISABLED_TEXT_COLOUR;

// The application's own pictures.
namespace App {
inline constexpr char Logo[] = ":/RezmoDesk/image/RezmoLogo.png";
inline constexpr char LogoIco[] = ":/RezmoDesk/image/RezmoLogo.ico";
inline constexpr char TrayIcon[] = ":/RezmoDesk/image/RightBottomlogo.png";
inline constexpr char TreeLogo[] = ":/RezmoDesk/image/RezmoTreeLogo.png";
inline constexpr char DefaultUserPhoto[] = ":/RezmoDesk/image/DefaultUserPhoto.png";
// The transfer tab's icon, also a transfer row's icon when its file type gives none.
inline constexpr char TransferIcon[] = ":/RezmoDesk/image/upLoading.ico";
}  // namespace App

// A shaped frameless window: its own frame draws nothing, the artwork is the window.
namespace Window {
inline constexpr char TransparentFrame[] = "QFrame{background: transparent; border: 0px solid white;}";
}  // namespace Window

// Label texts by colour.
namespace Text {
inline constexpr char Error[] = "color: rgb(255, 0, 0);";
inline constexpr char Title[] = "color:rgb(230,238,246)";
inline constexpr char White[] = "color: rgb(255, 255, 255);";
inline constexpr char PaleBlue[] = "color: rgb(130, 193, 215);";
inline constexpr char ToolBarBlue[] = "color:rgb(128,165,225)";
}  // namespace Text

// Fields drawn by their label's image behind a frameless editor.
namespace Field {
inline constexpr char Frameless[] = "QLineEdit{border-width:0;border-style:outset}";
inline constexpr char NoBorder[] = "border:0px";
inline constexpr char Input[] = "border-image:url(:/RezmoDesk/image/log/InputEdit.png);border:1px";
}  // namespace Field

// Every pop-up menu of the main window, its views and the tray.
namespace Menu {
inline constexpr char Style[] =
    "QMenu{border-image:url(:/RezmoDesk/image/mainWindow/ListViewItemSel.png);border:1px;"
    "color:" RZ_SELECTED_TEXT_COLOUR "}"
    "QMenu::item:selected{color:" RZ_SELECTED_TEXT_COLOUR ";background:rgba(255,255,255,150)}"
    "QMenu::item:disabled{color:" RZ_DISABLED_TEXT_COLOUR "}";
// The menus' and the title controls' icons: a name from mainWindow/ after this.
inline constexpr char IconFolder[] = ":/RezmoDesk/image/mainWindow/";
}  // namespace Menu

// Item views: the folder trees, the file views and the move dialog's tree.
namespace Items {
// Appended to each item view's own style.
inline constexpr char SelectedItemStyle[] =
    "QAbstractItemView::item:selected{color:" RZ_SELECTED_TEXT_COLOUR "}";
inline constexpr char FolderTree[] =
    "QTreeWidget{border-image:url(:/RezmoDesk/image/mainWindow/FolderArea.png);border:0px}"
    "QTreeView::branch:has-children:!has-siblings:closed,QTreeView::branch:closed:has-children:has-siblings"
    "{border-image:none;image:url(:/RezmoDesk/image/DropOpen.PNG);background:transparent}"
    "QTreeView::branch:open:has-children:!has-siblings,QTreeView::branch:open:has-children:has-siblings"
    "{border-image:none;image:url(:/RezmoDesk/image/DropDown.png);background:transparent}"
    "QTreeView::item:hover{border:2px;border-image:url(:/RezmoDesk/image/mainWindow/FolderItemhover.png)}"
    "QTreeView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/FolderItemSel.png)}"
    "QTreeView::branch:selected{background:white}";
inline constexpr char MoveTree[] =
    "QTreeWidget{background-color:white;border:0px;border-image:url(:/RezmoDesk/image/mainWindow/FolderArea.png)}"
    "QTreeView::branch{image:none}"
    "QTreeView::branch:has-children:!has-siblings:closed,QTreeView::branch:closed:has-children:has-siblings"
    "{border-image:none;image:url(:/RezmoDesk/image/DropOpen.PNG)}"
    "QTreeView::branch:open:has-children:!has-siblings,QTreeView::branch:open:has-children:has-siblings"
    "{border-image:none;image:url(:/RezmoDesk/image/DropDown.png)}"
    "QTreeView::item:hover{border:2px;border-image:url(:/RezmoDesk/image/mainWindow/FolderItemhover.png)}"
    "QTreeView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/FolderItemSel.png)}";
// Added to the move dialog tree's own style.
inline constexpr char MoveTreeWhite[] = "QTreeWidget{background:white}";
inline constexpr char FolderIcon[] = ":/RezmoDesk/image/folder_yellow.png";
// The file-type icons: an icon file of the icon map after this.
inline constexpr char FileIconFolder[] = ":/RezmoDesk/image/fileicon/";
inline constexpr char HotFilesIcon[] = ":/RezmoDesk/image/HotFilesIcon.png";
inline constexpr char RecycleIcon[] = ":/RezmoDesk/image/RacycleIcon.png";
}  // namespace Items

// The one scroll-bar look of every list.
namespace ScrollBar {
inline constexpr char Vertical[] =
    "QScrollBar:vertical{width:15px;background:rgba(255,255,255,100);margin:15px 0px 16px 0px;}"
    "QScrollBar::handle:vertical{border-image:url(:/RezmoDesk/image/scroll/vertical bar.png);}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{border-image:url(:/RezmoDesk/image/scroll/vertical surface.png);}"
    "QScrollBar::sub-line:vertical{height:15px;subcontrol-position:top;border-image:url(:/RezmoDesk/image/scroll/up.png);}"
    "QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;border-image:url(:/RezmoDesk/image/scroll/down.png);}";
inline constexpr char Horizontal[] =
    "QScrollBar:horizontal{height:15px;background:rgba(255,255,255,100);margin:0px 15px 0px 15px;}"
    "QScrollBar::handle:horizontal{border-image:url(:/RezmoDesk/image/scroll/horizontal bar.png);}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{border-image:url(:/RezmoDesk/image/scroll/horizontal surface.png);}"
    "QScrollBar::sub-line:horizontal{width:15px;subcontrol-position:left;border-image:url(:/RezmoDesk/image/scroll/left.png);}"
    "QScrollBar::add-line:horizontal{width:15px;subcontrol-position:right;border-image:url(:/RezmoDesk/image/scroll/right.png);}";
}  // namespace ScrollBar

// The busy overlay's backdrop view.
namespace Busy {
inline constexpr char Backdrop[] = "QFrame{background: transparent; border: 1px solid gray;border-radius:5px;}";
}  // namespace Busy

// The confirm box and the replace-or-keep box.
namespace ConfirmBox {
inline constexpr char Back[] = "background-image:url(:/RezmoDesk/image/MessageDlg/MessageBk.png)";
inline constexpr char Ok[] = ":/RezmoDesk/image/MessageDlg/Ok.png";
inline constexpr char Cancel[] = ":/RezmoDesk/image/MessageDlg/Cancel.png";
inline constexpr char Warning[] = ":/RezmoDesk/image/MessageDlg/Oh.png";
inline constexpr char Question[] = ":/RezmoDesk/image/MessageDlg/Ask.png";
inline constexpr char Replace[] = ":/RezmoDesk/image/MessageDlg/Replace.png";
inline constexpr char KeepBoth[] = ":/RezmoDesk/image/MessageDlg/KeepBoth.png";
}  // namespace ConfirmBox

// The small box over the window while local files are compared before downloads.
namespace CompareBox {
inline constexpr char Frame[] =
    "QFrame#RZCompareProgressBox{background: white; border: 1px solid rgb(153,153,153); border-radius:5px;}"
    "QFrame#RZCompareProgressBox QLabel{background: transparent; border:0px}";
}  // namespace CompareBox

// The message dialog.
namespace MessageBox {
inline constexpr char Top[] = "border-image:url(:/RezmoDesk/image/MessageDlg/Top.png);border:1px";
inline constexpr char Back[] = "border-image:url(:/RezmoDesk/image/MessageDlg/BackGround.png);border:5px";
inline constexpr char Ok[] = ":/RezmoDesk/image/shareDlg/Ok.png";
inline constexpr char OkIcon[] = ":/RezmoDesk/image/shareDlg/OkIcon.png";
inline constexpr char ErrorIcon[] = ":/RezmoDesk/image/shareDlg/ErroIcon.png";
}  // namespace MessageBox

// The check boxes drawn as pictures.
namespace CheckBox {
inline constexpr char Checked[] = ":/RezmoDesk/image/setdlg/Checked.png";
inline constexpr char UnChecked[] = ":/RezmoDesk/image/setdlg/UnChecked.png";
}  // namespace CheckBox

// The task panel.
namespace TaskPanel {
inline constexpr char Background[] = "background-color :white";
inline constexpr char Tabs[] = "QTabWidget::tab-bar{height:0px;width:0px}QTabWidget::pane{border: 0px ;"
                               "background-color:rgb(255,255,255)}";
inline constexpr char Frame[] = "QWidget{border:1px solid rgb(153,153,153)}";
// The upload and download tab buttons.
inline constexpr char TabButton[] = "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/UpDownBt.png)}";
inline constexpr char TabButtonHover[] =
    "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/UpDownBtMouseHover.png)}";
// A row's cancel and retry links.
inline constexpr char Link[] = "color: rgb(0, 85, 255);\nfont: bold 11pt 宋体;\ntext-decoration: underline;";
inline constexpr char RetryLink[] = "color: #FF0000;\nfont: bold 11pt 宋体;\ntext-decoration: underline;";
inline constexpr char Header[] =
    "QHeaderView::section{background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white ,stop:1 #f0f1f4);"
    "color: black;padding-left: 4px;height:20px;border: 1px solid rgb(193,193,193);}"
    "QHeaderView::section:checked{background-color: red;}QHeaderView::down-arrow {image: url(down_arrow.png);}"
    "QHeaderView::up-arrow {image: url(up_arrow.png);}";
}  // namespace TaskPanel

// The progress bars: the transfer rows' and the main window's used space.
namespace ProgressBar {
// The download rows and the used space.
inline constexpr char Plain[] =
    "QProgressBar {border: 1px solid grey;border-radius: 5px;text-align: center;}"
    "QProgressBar::chunk {background-color: rgb(115,180,236);border-radius: 5px;}";
// The upload rows: a rounder frame.
inline constexpr char Upload[] =
    "QProgressBar {border: 1px solid grey;border-radius: 8px;text-align: center;}"
    "QProgressBar::chunk {background-color: rgb(115,180,236);border-radius: 5px;}";
}  // namespace ProgressBar

// The settings dialog.
namespace Settings {
inline constexpr char Back[] = ":/RezmoDesk/image/setdlg/Bottom.png";
inline constexpr char Close[] = ":/RezmoDesk/image/setdlg/Close.png";
inline constexpr char ProxyType[] = ":/RezmoDesk/image/setdlg/ComBox.png";
inline constexpr char WideField[] = "border-image:url(:/RezmoDesk/image/setdlg/Tabel2.png);border:1px";
inline constexpr char PortField[] = "border-image:url(:/RezmoDesk/image/setdlg/Table.png);border:1px";
inline constexpr char PathField[] = "border-image:url(:/RezmoDesk/image/setdlg/Table3.png);border:1px";
inline constexpr char SmallButton[] = "QLabel{border-image:url(:/RezmoDesk/image/setdlg/LitBt.png)}";
inline constexpr char Button[] = "QLabel{border-image:url(:/RezmoDesk/image/setdlg/LitBt.png);border:1px}";
inline constexpr char ButtonHover[] = "QLabel{border-image:url(:/RezmoDesk/image/setdlg/LibBtOver.png)}";
inline constexpr char ButtonPressed[] = "QLabel{border-image:url(:/RezmoDesk/image/setdlg/LitBtPress.png)}";
inline constexpr char ProxyTypeList[] = "font: 10pt";
// A field that takes no input.
inline constexpr char DisabledField[] = "border-image:none;background-color:rgb(232,232,232);"
                                        "border:1px solid rgb(190,190,190)";
// The close button's images: a name from setdlg/ after this.
inline constexpr char ImageFolder[] = ":/RezmoDesk/image/setdlg/";
}  // namespace Settings

// The share dialog.
namespace Share {
inline constexpr char Back[] = ":/RezmoDesk/image/shareDlg/SelectTableBack.png";
inline constexpr char Tabs[] = "QTabWidget::tab-bar{height:0px;}QTabWidget::pane{border: 1px solid rgb(206,206,206);"
                               "background-color:rgb(255,255,255)}";
inline constexpr char ErrorText[] = "color:rgb(255,0,0)";
inline constexpr char NoticeText[] = "color:rgb(38,97,221)";
// The buttons' and tabs' images: a name from shareDlg/ after this.
inline constexpr char ImageFolder[] = ":/RezmoDesk/image/shareDlg/";
}  // namespace Share

// The welcome splash and the About dialog, which share their pictures.
namespace Welcome {
inline constexpr char Top[] = ":/RezmoDesk/image/WelcomDlg/Top.png";
inline constexpr char Back[] = ":/RezmoDesk/image/WelcomDlg/Back.png";
inline constexpr char Logo[] = ":/RezmoDesk/image/WelcomDlg/logo.png";
inline constexpr char ProgressFrame[] = ":/RezmoDesk/image/WelcomDlg/Process%1.png";
// The About dialog's close button.
inline constexpr char Close[] = ":/RezmoDesk/image/WelcomDlg/Close.png";
inline constexpr char CloseHover[] = ":/RezmoDesk/image/WelcomDlg/CloseHover.png";
inline constexpr char ClosePressed[] = ":/RezmoDesk/image/WelcomDlg/ClosePress.png";
}  // namespace Welcome

// The login dialog.
namespace Login {
inline constexpr char Top[] = ":/RezmoDesk/image/log/Top.png";
inline constexpr char Banner[] = ":/RezmoDesk/image/log/rezmo banner.png";
inline constexpr char MainBanner[] = ":/RezmoDesk/image/log/MainBanner.png";
inline constexpr char Link[] = "color:rgb(22,112,235);\nfont: bold 11pt 宋体";
// The dialog's buttons: a name from log/ after this, as a picture or in BorderImage.
inline constexpr char ImageFolder[] = ":/RezmoDesk/image/log/";
inline constexpr char BorderImage[] = "QLabel{border-image:url(%1)}";
}  // namespace Login

// The move dialog (whose top the share dialog shares).
namespace MoveDialog {
inline constexpr char Top[] = ":/RezmoDesk/image/MoveAndDragUpload/Top.png";
inline constexpr char Button[] = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonBk.png)}";
inline constexpr char ButtonHover[] = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonMsOver.png)}";
inline constexpr char ButtonPressed[] = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonPress.png)}";
inline constexpr char Back[] = ":/RezmoDesk/image/MoveAndDragUpload/Back.png";
inline constexpr char Close[] = ":/RezmoDesk/image/MoveAndDragUpload/Close.png";
inline constexpr char CloseHover[] = ":/RezmoDesk/image/MoveAndDragUpload/CloseHover.png";
inline constexpr char ClosePressed[] = ":/RezmoDesk/image/MoveAndDragUpload/ClosePress.png";
}  // namespace MoveDialog

// The floating badge.
namespace FloatBadge {
inline constexpr char Back[] = ":/RezmoDesk/image/floatWidget/floatWidget.png";
inline constexpr char DropHere[] = ":/RezmoDesk/image/floatWidget/DrapToUpLoad.png";
inline constexpr char UploadCount[] = ":/RezmoDesk/image/floatWidget/upLoadNums.png";
inline constexpr char DownloadCount[] = ":/RezmoDesk/image/floatWidget/DownLoadNums.png";
}  // namespace FloatBadge

// The main window's frame, title and user box.
namespace MainWindow {
inline constexpr char Transparent[] = "background:transparent";
inline constexpr char TotalSize[] = "QLabel{background:transparent;color:rgb(128,165,225)}";
inline constexpr char SelectionInfo[] = "background:transparentQLabel{border:0px} ";
inline constexpr char UserInfo[] =
    "QWidget#widget_UserInfo{border-image:url(:/RezmoDesk/image/mainWindow/PhotoLabel.png);border:1px}";
inline constexpr char Logo[] = "QLabel{border-image:url(:/RezmoDesk/image/RezmoLogo.png);border:1px}";
inline constexpr char Splitter[] = "QSplitter::handle { width:1px;background-color: rgb(194,206,219) }";
// Named for the widget itself: as "QFrame{...}" it would reach every list and label inside.
inline constexpr char Mid[] = "QWidget#widget_Mid{border:1px;border-color:rgb(32,23,0)}";
inline constexpr char FileView[] = "QFrame{border-right-width:1px,border-right-color::rgb(0,0,0)}";
// A title control at rest, %1 its image.
inline constexpr char TitleControl[] = "QLabel{background :transparent;background-image :url(%1)}";
inline constexpr char Top[] = "QWidget#widget_Top{border-image:url(:/RezmoDesk/image/mainWindow/Top.png);border:1px}";
inline constexpr char Bottom[] = "QWidget#widget_Bottom{border-image:url(:/RezmoDesk/image/mainWindow/Bottom.png)}";
inline constexpr char UserPhoto[] = "border:2px groove gray;border-radius:10px;";
inline constexpr char UserName[] = "QLabel{color:rgb(128,165,225);\nfont: bold 15pt 宋体}";
inline constexpr char TrayNotice[] =
    "QFrame#RZTrayNoticeBox{background:rgb(246,249,253);border:1px solid rgb(128,165,225)}"
    "QLabel{color:rgb(23,50,92);background:transparent}";
}  // namespace MainWindow

// The file pane: its lists, their header, the path bar and the tool bar's back.
namespace Pane {
inline constexpr char Header[] =
    "QHeaderView::section{background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white ,stop:1 #f0f1f4);"
    "color: black;padding-left: 4px;height:20px;border: 1px solid rgb(193,193,193);}"
    "QHeaderView::section:checked{background-color: red;}";
inline constexpr char RowView[] =
    "QTreeView{ background-color:white}QTreeView::item{height:38px}"
    "QTreeView::item:hover{border-image:url(:/RezmoDesk/image/mainWindow/TreeListItemHover.png);border:1px}"
    "QTreeView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/TreeListItemPress.png);border:1px}";
inline constexpr char IconView[] =
    "QListView{ background-color:white}QListView::item{height:55px;width:65px}QListView{border-right-width:10px}"
    "QListView{border-right-color::rgb(0,0,0)}"
    "QListView::item:hover{border-image:url(:/RezmoDesk/image/mainWindow/MouseOverItem.png)}"
    "QListView::item:selected{border-image:url(:/RezmoDesk/image/mainWindow/ListViewItemSel.png);border:1px}";
inline constexpr char PathBar[] =
    "QWidget{border-image:url(:/RezmoDesk/image/mainWindow/StatusArea.png);border:1px solid};";
inline constexpr char ToolBarBack[] =
    "QWidget#QRZToolBarWidget{border:1px;border-image:url(:/RezmoDesk/image/mainWindow/ToolBar.png)};";
inline constexpr char Splitter[] = "QSplitter{background-color :white;}";
}  // namespace Pane

// The file pane's tool bars.
namespace ToolBar {
// An image the bar shows when one lies beside the working folder.
inline constexpr char WorkingFolderImage[] = "./image/mainWindow/ToolBar.png";
inline constexpr char WorkingFolderBack[] = "background-image :url(%1)";
inline constexpr char ViewSwitch[] = "QWidget{border:0px}";
inline constexpr char Rows[] = ":/RezmoDesk/image/mainWindow/ListBt.png";
inline constexpr char Icons[] = ":/RezmoDesk/image/mainWindow/IconBt.png";
inline constexpr char RowsPressed[] = ":/RezmoDesk/image/mainWindow/ListBtPress.png";
inline constexpr char IconsPressed[] = ":/RezmoDesk/image/mainWindow/IconBtPress.png";
inline constexpr char Button[] = RZ_FLAT_LABEL;
// The buttons' images: a name from image/ after this.
inline constexpr char ButtonImageFolder[] = ":/RezmoDesk/image/";
}  // namespace ToolBar

// The hot files: category labels, their pop-up of sub-categories and the pager.
namespace HotFiles {
inline constexpr char AllLabel[] = "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/AllHotFiles.png)}"
                                   "QLabel{background: transparent; border:1px ;}";
inline constexpr char CategoryLabel[] = "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/HotFileToolLabelBK.png)}"
                                        "QLabel{background: transparent; border:1px ;}";
inline constexpr char CategoryBare[] = "QLabel{background: transparent; border:0px;}";
inline constexpr char CategoryRest[] =
    "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/HotFileToolLabelBK.png)}" RZ_FLAT_LABEL;
inline constexpr char CategoryHover[] =
    "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/HotFileToolLabelHover.png)}" RZ_FLAT_LABEL;
inline constexpr char AllRest[] = "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/AllHotFiles.png)}" RZ_FLAT_LABEL;
inline constexpr char AllHover[] =
    "QLabel{border-image:url(:/RezmoDesk/image/mainWindow/AllHotFileHover.png)}" RZ_FLAT_LABEL;
inline constexpr char SubMenu[] =
    "QWidget#HotSecMenuBack{border-image:url(:/RezmoDesk/image/mainWindow/SecHotMenuBk.png);border:1px}";
inline constexpr char SubLabel[] = RZ_FLAT_LABEL;
inline constexpr char Pager[] =
    "QWidget#RZHotFilePageWidget{border-image:url(:/RezmoDesk/image/mainWindow/HotFilePageBk.png)  }"
    "QWidget{background: transparent; border:0px groove gray;padding:2px 4px;border-radius:0px;"
    "border-left-width:0px;border-right-width:0px}";
inline constexpr char PageBox[] =
    "QWidget{background: transparent; border:0px border-left-width:0px;border-right-width:0px}";
inline constexpr char PageBack[] = ":/RezmoDesk/image/mainWindow/HotPageBack.png";
inline constexpr char PageFront[] = ":/RezmoDesk/image/mainWindow/HotPageFront.png";
inline constexpr char PageLabel[] = "QLabel{color:rgb(158,199,239);background:transparent;border:0px;padding:2px 4px;}";
inline constexpr char SaveLink[] = "QLabel{color:rgb(0, 85, 255);font:bold 12pt \"宋体\";text-decoration:underline;}";
}  // namespace HotFiles

}  // namespace RZLook
