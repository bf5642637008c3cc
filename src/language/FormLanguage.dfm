object FormLanguage: TFormLanguage
  Left = 488
  Top = 197
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Language'
  ClientHeight = 206
  ClientWidth = 205
  Font.Color = clWindowText
  Font.Height = -14
  Font.Name = 'System'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  object Panel1: TPanel
    Left = 0
    Top = 168
    Width = 205
    Height = 38
    Align = alBottom
    BevelInner = bvLowered
    BevelOuter = bvLowered
    TabOrder = 0
    object BitBtn1: TBitBtn
      Left = 6
      Top = 6
      Width = 94
      Height = 26
      Caption = 'Accept'
      TabOrder = 0
      Kind = bkOK
    end
    object BitBtn2: TBitBtn
      Left = 104
      Top = 6
      Width = 94
      Height = 26
      Caption = 'Cancel'
      TabOrder = 1
      Kind = bkCancel
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 0
    Width = 205
    Height = 14
    Align = alTop
    Alignment = taRightJustify
    BevelOuter = bvNone
    Font.Color = clBlack
    Font.Height = -9
    Font.Name = 'MS Serif'
    Font.Style = []
    ParentFont = False
    TabOrder = 1
  end
  object Panel3: TPanel
    Left = 0
    Top = 14
    Width = 10
    Height = 140
    Align = alLeft
    BevelOuter = bvNone
    TabOrder = 2
  end
  object Panel4: TPanel
    Left = 195
    Top = 14
    Width = 10
    Height = 140
    Align = alRight
    BevelOuter = bvNone
    TabOrder = 3
  end
  object Panel5: TPanel
    Left = 0
    Top = 154
    Width = 205
    Height = 14
    Align = alBottom
    Alignment = taRightJustify
    BevelOuter = bvNone
    Caption = 'Easier translation by its makers, 2026'
    Font.Color = clBlack
    Font.Height = -9
    Font.Name = 'MS Serif'
    Font.Style = []
    ParentFont = False
    TabOrder = 4
  end
  object Panel6: TPanel
    Left = 10
    Top = 14
    Width = 185
    Height = 140
    Align = alClient
    TabOrder = 5
    object ScrollBoxLanguages: TScrollBox
      Left = 5
      Top = 5
      Width = 175
      Height = 130
      Align = alClient
      BorderStyle = bsNone
      TabOrder = 0
    end
    object Panel7: TPanel
      Left = 1
      Top = 1
      Width = 183
      Height = 4
      Align = alTop
      BevelOuter = bvNone
      TabOrder = 1
    end
    object Panel8: TPanel
      Left = 180
      Top = 5
      Width = 4
      Height = 130
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 2
    end
    object Panel9: TPanel
      Left = 1
      Top = 5
      Width = 4
      Height = 130
      Align = alLeft
      BevelOuter = bvNone
      TabOrder = 3
    end
    object Panel10: TPanel
      Left = 1
      Top = 135
      Width = 183
      Height = 4
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 4
    end
  end
end
