; The Windows installer of KORVEN Brimvale, built with NSIS by scripts/package.sh --windows from the
; staged zip folder:
;   makensis -DVERSION=<version> -DSTAGE=<staged folder> -DOUTFILE=<installer.exe> installer.nsi
; It puts the VST3 and the CLAP where hosts look for them (the system's common VST3 and CLAP folders),
; the Standalone, the renderer and the documents in Program Files, a Start-menu entry for the
; Standalone, and an uninstaller that removes all of it. "/S" installs and uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "KORVEN Brimvale"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVEN Brimvale"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KORVEN\Brimvale"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    File /r "${STAGE}\${PRODUCT}.vst3\*"
    SetOutPath "$COMMONFILES64\CLAP"
    File "${STAGE}\${PRODUCT}.clap"

    SetOutPath "$INSTDIR"
    File "${STAGE}\${PRODUCT}.exe"
    File "${STAGE}\brimvale-render.exe"
    File "${STAGE}\README.txt"
    SetOutPath "$INSTDIR\docs"
    File /r "${STAGE}\docs\*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "$SMPROGRAMS\KORVEN"
    CreateShortcut "$SMPROGRAMS\KORVEN\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "KORVEN"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    Delete "$COMMONFILES64\CLAP\${PRODUCT}.clap"
    ; The shared plug-in folders go only when nothing else is left in them.
    RMDir "$COMMONFILES64\VST3"
    RMDir "$COMMONFILES64\CLAP"

    Delete "$SMPROGRAMS\KORVEN\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\KORVEN"

    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\brimvale-render.exe"
    Delete "$INSTDIR\README.txt"
    RMDir /r "$INSTDIR\docs"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
