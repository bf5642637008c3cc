object Form1: TForm1
  Left = 231
  Top = 103
  Width = 549
  Height = 495
  Caption = 'Easier'
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  Menu = MainMenu1
  PixelsPerInch = 96
  PopupMenu = PopupMenu1
  OnCreate = FormCreate
  OnShow = FormShow
  TextHeight = 16
  object PopupMenu1: TPopupMenu
    Left = 104
    Top = 400
    OnPopup = PopupMenu1Popup
    object Language1: TMenuItem
      Caption = 'Language'
      OnClick = Language1Click
    end
  end
  object MainMenu1: TMainMenu
    Left = 72
    Top = 400
    object Customer1: TMenuItem
      Caption = 'In fact'
      object Customer3: TMenuItem
        Caption = 'It'
      end
      object Company1: TMenuItem
        Caption = 'Is'
      end
      object Private1: TMenuItem
        Caption = 'Much'
      end
      object Much1: TMenuItem
        Caption = 'Easier'
      end
    end
    object Customer2: TMenuItem
      Caption = 'I came, saw and won !'
    end
    object N1: TMenuItem
      Caption = '                                                              '
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object Contents1: TMenuItem
        Caption = '&Contents'
        HelpContext = 1
        OnClick = Contents1Click
      end
    end
  end
  object Table1: TTable
    Left = 8
    Top = 400
    DatabaseName = 'c:\dbd'
    object Table1ID: TStringField
      FieldName = 'ID'
    end
    object Table1NAME: TStringField
      FieldName = 'NAME'
      Size = 50
    end
    object Table1TYPE: TStringField
      FieldName = 'TYPE'
      Size = 1
    end
  end
  object DataSource1: TDataSource
    Left = 40
    Top = 400
    DataSet = Table1
  end
  object FontDialog1: TFontDialog
    Left = 136
    Top = 400
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'System'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
  end
  object LanguageDialog1: TLanguageDialog
    Left = 181
    Top = 402
    NativeLanguage = 'ENG'
    Options = [acceptTLabel, acceptTPanel, acceptTButton, acceptTRadioButton, acceptTCheckBox, acceptTDBRadioGroup, acceptTTabSet, acceptTGroupBox, acceptTRadioGroup, acceptTDBCheckBox, acceptTDBNavigator, acceptTHeader, acceptTMainMenu, acceptTPopupMenu, acceptTDBGrid, acceptTTabbedNotebook]
  end
  object Panel2: TPanel
    Left = 8
    Top = 0
    Width = 505
    Height = 257
    PopupMenu = PopupMenu1
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 16
      Width = 28
      Height = 16
      Caption = 'This'
      PopupMenu = PopupMenu1
    end
    object Panel1: TPanel
      Left = 80
      Top = 8
      Width = 89
      Height = 33
      Caption = 'Is not'
      PopupMenu = PopupMenu1
      TabOrder = 0
    end
    object RadioButton1: TRadioButton
      Left = 192
      Top = 16
      Width = 121
      Height = 17
      Caption = 'At all'
      PopupMenu = PopupMenu1
      TabOrder = 1
    end
    object CheckBox1: TCheckBox
      Left = 336
      Top = 16
      Width = 129
      Height = 17
      Caption = 'As difficult'
      PopupMenu = PopupMenu1
      TabOrder = 2
    end
    object Header1: THeader
      Left = 16
      Top = 56
      Width = 465
      Height = 33
      Sections.Strings = (
        'As'
        'It'
        'Seems to'
        'Be')
      SectionWidths = (
        24
        16
        69
        26)
      TabOrder = 3
    end
    object GroupBox1: TGroupBox
      Left = 16
      Top = 96
      Width = 465
      Height = 153
      Caption = 'In fact'
      PopupMenu = PopupMenu1
      TabOrder = 4
      object Label2: TLabel
        Left = 8
        Top = 24
        Width = 8
        Height = 16
        Caption = 'It'
        PopupMenu = PopupMenu1
      end
      object RadioButton2: TRadioButton
        Left = 8
        Top = 48
        Width = 113
        Height = 17
        Caption = 'Is'
        PopupMenu = PopupMenu1
        TabOrder = 0
      end
      object DBCheckBox1: TDBCheckBox
        Left = 8
        Top = 120
        Width = 97
        Height = 17
        Caption = 'Easier'
        PopupMenu = PopupMenu1
        TabOrder = 1
      end
      object BitBtn1: TBitBtn
        Left = 8
        Top = 72
        Width = 89
        Height = 33
        Caption = 'Much'
        PopupMenu = PopupMenu1
        TabOrder = 2
      end
    end
  end
  object TabbedNotebook1: TTabbedNotebook
    Left = 8
    Top = 264
    Width = 505
    Height = 169
    TabFont.Color = clBtnText
    TabFont.Height = -11
    TabFont.Name = 'MS Sans Serif'
    TabFont.Style = []
    TabOrder = 1
    object TTabPage
      Left = 5
      Top = 26
      Caption = 'This'
      object DBGrid1: TDBGrid
        Left = 8
        Top = 8
        Width = 481
        Height = 121
        DataSource = DataSource1
        PopupMenu = PopupMenu1
        TabOrder = 0
        TitleFont.Color = clWindowText
        TitleFont.Height = -13
        TitleFont.Name = 'System'
        TitleFont.Style = []
      end
    end
    object TTabPage
      Left = 5
      Top = 26
      Caption = 'Is'
    end
    object TTabPage
      Left = 5
      Top = 26
      Caption = 'It'
    end
  end
end
