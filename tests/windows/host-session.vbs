' placeholder
WScript.Quit 0
