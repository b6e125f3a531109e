#pragma once
// The settings dialog. It is loaded at every start: its load handler fills the
// controls from the settings store (or with first-run values), whose handlers
// write the animation parameters of Form1, and then dispatches on the command
// line. Without "/s" it is then shown until "OK", "Отмена" or closing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/user_control1.h"
#include "platform/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/drop_down_list.h"
#include "platform/ui/frame.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/screen.h"

namespace tovrik {

class Form1;
class Form3;

struct Form2Services {
  Form1& form1;
  Form3& form3;
  SettingsStore& store;
  // The screen the fit tests measure.
  std::function<ui::ScreenInfo()> screen;
  // Ends the program at once (the process exits; tests record it).
  std::function<void()> endProgram;
  // Shows a message to the user (used when saving fails).
  std::function<void(const std::string& text)> message;
};

class Form2 {
 public:
  explicit Form2(Form2Services services);  // creates the window and its controls
  ~Form2();
  Form2(const Form2&) = delete;
  Form2& operator=(const Form2&) = delete;

  // Start-up: returns only when the dialog is to be shown ("/c" or no switch).
  void Form_Load(const std::string& commandLine);
  void Show();

  // Settings store procedures.
  void LoadDefaults();
  void LoadSettings();
  // Writes the 24 keys and commits them; false (with the reason in error) when
  // the store could not be saved, in which case it keeps its previous contents.
  bool SaveSettings(std::string& error);

  // Handlers.
  void Combo1_Click();
  void List1_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void UserControl11_Change();
  void UserControl12_Change();
  void UserControl13_Change();
  void UserControl14_Change();
  void UserControl15_Change();
  void UserControl16_Change();
  void UserControl17_Change();
  void UserControl18_Change();
  void UserControl19_Change();
  void UserControl110_Change();
  void UserControl111_Change();
  void UserControl112_Change();
  void UserControl113_Change();
  void UserControl114_Change();
  void UserControl116_Change();
  void UserControl117_Change();
  void UserControl118_Change();
  void Command1_Click();  // "OK"
  void Command2_Click();  // "Цвет"
  void Command3_Click();  // "Отмена"
  void Form_Unload();

  // Private flags of the dialog (-1 true, 0 false).
  std::int16_t loading = 0;
  std::int16_t busy = 0;

  Form2Services svc;
  ui::DialogWindow window;
  std::unique_ptr<ui::Label> Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9,
      Label10, Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label19, Label20,
      Label21;
  std::unique_ptr<ui::DropDownList> Combo1;
  std::unique_ptr<ui::ListBox> List1;
  std::unique_ptr<ui::Frame> Frame1, Frame2, Frame3, Frame4, Frame5, Frame6;
  std::unique_ptr<UserControl1> UserControl11, UserControl12, UserControl13, UserControl14,
      UserControl15, UserControl16, UserControl17, UserControl18, UserControl19, UserControl110,
      UserControl111, UserControl112, UserControl113, UserControl114, UserControl116,
      UserControl117, UserControl118;
  std::unique_ptr<ui::CheckBox> Check1, Check2, Check3;
  std::unique_ptr<ui::Button> Command1, Command2, Command3;
};

}  // namespace tovrik
