# Writes the fuzz targets' seeds into SEEDS/<target>/ from the project's own
# form descriptions (CHANLANG, PICKER) and translation table (STRINGS, CSV),
# and each target's dictionary SEEDS/<target>.dict from DICTS/*.dict.
# A translation seed is a description, a form feed, then CSV rows.
file(REMOVE_RECURSE ${SEEDS})
file(READ ${CHANLANG} chanlang)
file(READ ${PICKER} picker)
file(READ ${STRINGS} strings)
string(ASCII 12 page)

# The first lines of the table: a small table runs many times faster.
string(REGEX MATCH "^([^\n]*\n)([^\n]*\n)([^\n]*\n)([^\n]*\n)([^\n]*\n)" few_rows "${strings}")

set(small_form "object Form1: TForm1
  Caption = 'Easier'
  object Panel1: TPanel
    Caption = 'Is not'
    Hint = 'Much'
    object Label1: TLabel
      Caption = 'This'
    end
    object RadioGroup1: TRadioGroup
      Caption = 'At all'
      Items.Strings = (
        'This'
        'Is')
    end
  end
  object LanguageDialog1: TLanguageDialog
    NativeLanguage = 'ENG'
    Language = 'swe'
    ShowDialog = True
  end
end
")

file(WRITE ${SEEDS}/fuzz_form/chanlang.dfm "${chanlang}")
file(WRITE ${SEEDS}/fuzz_form/picker.dfm "${picker}")
file(WRITE ${SEEDS}/fuzz_form/small.dfm "${small_form}")
file(WRITE ${SEEDS}/fuzz_csv/strings.csv "${strings}")
file(WRITE ${SEEDS}/fuzz_csv/few.csv "${few_rows}")
file(WRITE ${SEEDS}/fuzz_csv/quoted.csv "ENG,SWE\r\n\"a, \"\"b\"\"\",\"line\nbreak\"\r\n,\r\n")
file(WRITE ${SEEDS}/fuzz_translate/small "${small_form}${page}${few_rows}")
file(WRITE ${SEEDS}/fuzz_translate/chanlang "${chanlang}${page}${few_rows}")
file(WRITE ${SEEDS}/fuzz_translate/picker "${picker}${page}${few_rows}")
file(WRITE ${SEEDS}/fuzz_translate/chanlang_strings "${chanlang}${page}${strings}")
# Dictionaries (-dict): a description's words, CSV's marks, both for a run.
file(READ ${DICTS}/form.dict form_words)
file(READ ${DICTS}/csv.dict csv_words)
file(WRITE ${SEEDS}/fuzz_form.dict "${form_words}")
file(WRITE ${SEEDS}/fuzz_csv.dict "${csv_words}")
file(WRITE ${SEEDS}/fuzz_translate.dict "${form_words}${csv_words}")
file(WRITE ${SEEDS}/stamp "")
