' A script host driving Corvane.dll late-bound, as VBScript does: variables go to the methods
' as references to variants, and every answer comes back through them. Registers layers, runs
' a short prediction on the simulated server (registered as PX32.OpenServer.1) and checks the
' results. Ends with WScript.Quit and the number of failures (Wine's cscript exits 0 on a
' script error, so every call checks Err itself).
Option Explicit
On Error Resume Next

Dim failures
failures = 0

Sub Check(ok, what)
  If ok Then
    WScript.Echo "ok " & what
  Else
    WScript.Echo "FAIL " & what
    failures = failures + 1
  End If
End Sub

Sub CheckCall(what)
  If Err.Number <> 0 Then
    Check False, what & ": error " & Err.Number & " " & Err.Description
    Err.Clear
  End If
End Sub

Dim link
Set link = CreateObject("Corvane.CorvaneInterface")
If Err.Number <> 0 Then
  WScript.Echo "FAIL CreateObject Corvane.CorvaneInterface: " & Err.Description
  WScript.Quit 1
End If

Dim num, idnum, result, text

Sub SetNum(name, n, v)
  num = n : idnum = 0 : result = v
  link.CorvaneSetPropertyNum num, name, idnum, result
  CheckCall "setnum " & name
End Sub

Sub SetStr(name, n, v)
  num = n : idnum = 0 : text = v
  link.CorvaneSetPropertyString num, name, idnum, text
  CheckCall "setstr " & name
End Sub

' The answer in Result.
Function GetNum(name, n)
  num = n : idnum = 0 : result = Empty
  link.CorvaneGetPropertyNum num, name, idnum, result
  CheckCall "getnum " & name
  GetNum = result
End Function

' The answer of the rows that answer in Num.
Function GetNumInNum(name)
  num = -1 : idnum = 0 : result = 7.5
  link.CorvaneGetPropertyNum num, name, idnum, result
  CheckCall "getnum " & name
  Check result = 7.5, name & " leaves Result untouched"
  GetNumInNum = num
End Function

Function GetStr(name, n)
  num = n : idnum = 0 : text = Empty
  link.CorvaneGetPropertyString num, name, idnum, text
  CheckCall "getstr " & name
  GetStr = text
End Function

' The link, its server and the host's layers.
SetNum "INITIALISECORVANE", 0, 0
Check GetNumInNum("SERVERSTATUS") = 0, "the simulated server answers as PX32.OpenServer.1"
SetStr "PREDICTIONSTARTDATE", 0, "Default"
SetStr "ADDZORLAYERNAME", 1, "A-1 upper"
SetStr "ADDZORMAINCODE", 0, "NODE1"
SetStr "ADDZORLAYERNAME", 1, "A-1 lower"
SetStr "ADDZORMAINCODE", 0, "NODE2"
SetStr "ADDZORLAYERNAME", 2, "A-2"
SetStr "ADDZORMAINCODE", 0, "NODE3"
SetStr "NETWELLNAME", 1, "A-1"
SetNum "NETWELLTYPE", 1, 1
SetStr "NETWELLNAME", 2, "A-2"
SetNum "NETWELLTYPE", 2, 1
Check GetNum("TOTALNUMOFZORLAYERS", 0) = 3, "three host layers registered"
Check GetStr("ZORLAYERNAME", 2) = "A-1 lower", "host layer 2 read back by reference"
Check GetStr("ZORLAYERMAINCODE", 3) = "NODE3", "main code of layer 3"
Check TypeName(text) = "String", "a string Result arrives as a String"

' The reservoir side, the mapping and the model.
SetNum "GETWELLANDLAYERNAMES", 0, 0
Dim layers
layers = GetNum("TOTALNUMOFMBALLAYERS", 0)
Check layers = 3, "three MBAL layers discovered (got " & layers & ")"
Check Len(GetStr("MBALLAYERNAME", 1)) > 0, "MBAL layer 1 has a name"
Dim i
For i = 1 To 3
  SetNum "MAPMBALWELLTOZORWELL", i, i
Next
SetNum "UPDATEALLLAYERSNOTCONNECTEDTOANMBALLAYER", 0, 0
SetNum "INITIALISEMBALMODEL", 0, 0
Check GetNumInNum("ABORTLEVEL") = 0, "model initialised without a server failure"

' Two time steps of 30 days; the host takes oil from layer 1 in the first.
Dim firstRow, secondRow, count
SetNum "CURRENTTIMESTEP", 1, 0
SetNum "TIMEINTERVAL", 0, 30
SetNum "UPDATEMBALCUMULATIVEOFFTAKES", 0, 0
SetNum "TIMEINDAYS", 0, 30
SetNum "GOTONEXTTIMESTEP", 0, 0
SetNum "OPENZORLAYER", 1, 0
SetNum "PUSHLAYERNUMBER", 1, 0
SetNum "CREATEPUSHSTRINGS", 0, 0
Check num = 0, "CREATEPUSHSTRINGS gives 0 in Num for a valid layer"
count = GetNumInNum("NUMBEROFPUSHSTRINGS")
Check count > 2, "an inflow table of " & count & " lines"
Check Left(GetStr("PUSHSTRING", 1), 22) = "PUSH maincode = NODE1 ", "first PUSH line names the layer"
firstRow = GetStr("PUSHSTRING", 3)
Check InStr(firstRow, " stb/d ") > 0 And InStr(firstRow, " psi ") > 0, "an oil table row: " & firstRow
SetNum "LAYEROILRATE2", 1, 25000

SetNum "CURRENTTIMESTEP", 2, 0
SetNum "UPDATEMBALCUMULATIVEOFFTAKES", 0, 0
SetNum "TIMEINDAYS", 0, 60
SetNum "GOTONEXTTIMESTEP", 0, 0
SetNum "OPENZORLAYER", 1, 0
SetNum "CREATEPUSHSTRINGS", 0, 0
secondRow = GetStr("PUSHSTRING", 3)
Check InStr(secondRow, " stb/d ") > 0, "layer 1 has an inflow table at step 2"
SetNum "PUSHLAYERNUMBER", 3, 0
SetNum "OPENZORLAYER", 3, 0
SetNum "CREATEPUSHSTRINGS", 0, 0
Check Left(GetStr("PUSHSTRING", 1), 22) = "PUSH maincode = NODE3 ", "layer 3's block names layer 3"
Check GetStr("PUSHSTRING", 3) <> secondRow, "layer 3 of another well answers differently"
Check GetNum("LAYEROILRATE2", 1) = 0, "the new time step starts with no rate"
num = 1
Check GetNumInNum("GETNUMBEROFTEXTSTRINGS") = 0, "no messages"
' Literals pass by value and still work.
link.CorvaneSetPropertyString 0, "MBALRESULTSFILENAME", 0, "host-session.mbr"
CheckCall "literals by value"
Check GetStr("MBALRESULTSFILENAME", 0) = "host-session.mbr", "results file name set from literals"

SetNum "SIMULATIONFINISHED", 0, 0
Check GetNumInNum("ABORTLEVEL") = 0, "no server failure during the prediction"

' A run-time error reaches the script as its error number.
num = 99 : idnum = 0 : result = 1.5
link.CorvaneGetPropertyNum num, "WELLSTATICPRESSURE", idnum, result
Check Err.Number = 9, "subscript out of range arrives as error 9 (got " & Err.Number & ")"
Err.Clear
Check result = 1.5, "the failed call leaves Result as it was"

SetNum "UNINITIALISESERVER", 0, 0
Check GetNumInNum("SERVERSTATUS") = 1, "server released"
Set link = Nothing
WScript.Echo failures & " failed"
WScript.Quit failures
