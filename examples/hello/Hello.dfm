object HelloForm: THelloForm
  Left = 200
  Top = 120
  Width = 380
  Height = 250
  Caption = 'Hello'
  Font.Height = -13
  Font.Name = 'System'
  Menu = MainMenu1
  OnCreate = FormCreate
  OnShow = FormShow
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Language1: TMenuItem
        Caption = '&Language...'
        OnClick = Language1Click
      end
      object Exit1: TMenuItem
        Caption = 'E&xit'
        OnClick = Exit1Click
      end
    end
  end
  object LanguageDialog1: TLanguageDialog
    NativeLanguage = 'ENG'
  end
  object Label1: TLabel
    Left = 16
    Top = 16
    Width = 340
    Height = 20
    Caption = 'Good morning! What would you like?'
  end
  object GroupBox1: TGroupBox
    Left = 16
    Top = 44
    Width = 340
    Height = 90
    Caption = 'Breakfast'
    TabOrder = 0
    object CheckBox1: TCheckBox
      Left = 16
      Top = 24
      Width = 300
      Height = 20
      Caption = 'Coffee'
      TabOrder = 0
    end
    object CheckBox2: TCheckBox
      Left = 16
      Top = 52
      Width = 300
      Height = 20
      Caption = 'Tea with milk'
      TabOrder = 1
    end
  end
  object Button1: TButton
    Left = 16
    Top = 148
    Width = 160
    Height = 28
    Caption = 'Another language'
    Hint = 'Choose the language of this window'
    ShowHint = True
    TabOrder = 1
    OnClick = Language1Click
  end
end
