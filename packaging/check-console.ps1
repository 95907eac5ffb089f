# Part of the release check (check-release.cmd): runs `launchsvc -d` in a
# console of its own for a few seconds, then presses Ctrl-Break (the
# application's state) and Ctrl-C (its stop) in that console, and waits for
# the run to end.
#
#   check-console.ps1 -Executable <launchsvc.exe> -Output <file>
#
# Standard output and error of the run go to <file> and <file>.err.
# Exit code: the run's; 3 when it had not ended 30 s after Ctrl-C and was
# ended; 4 when its console could not be reached.
param(
  [Parameter(Mandatory = $true)][string]$Executable,
  [Parameter(Mandatory = $true)][string]$Output,
  [int]$RunSeconds = 5,
  [int]$StopSeconds = 30
)
$ErrorActionPreference = 'Stop'

# A process sends a console control event only to the console it is
# attached to, and receives it there too: this one ignores the events it
# sends (a handler that returns TRUE, kept alive in a static field).
Add-Type -Namespace ReleaseCheck -Name ConsoleControl -MemberDefinition @'
public delegate bool HandlerRoutine(uint controlType);
private static readonly HandlerRoutine Ignore = delegate (uint controlType) { return true; };
[System.Runtime.InteropServices.DllImport("kernel32.dll", SetLastError = true)]
private static extern bool SetConsoleCtrlHandler(HandlerRoutine handler, bool add);
[System.Runtime.InteropServices.DllImport("kernel32.dll", SetLastError = true)]
public static extern bool FreeConsole();
[System.Runtime.InteropServices.DllImport("kernel32.dll", SetLastError = true)]
public static extern bool AttachConsole(uint processId);
[System.Runtime.InteropServices.DllImport("kernel32.dll", SetLastError = true)]
public static extern bool GenerateConsoleCtrlEvent(uint controlEvent, uint processGroupId);
public static bool IgnoreControlEvents() { return SetConsoleCtrlHandler(Ignore, true); }
'@

$CtrlC = 0
$CtrlBreak = 1

# Start-Process gives the run a console window of its own (minimised).
$run = Start-Process -FilePath $Executable -ArgumentList '-d' -PassThru -WindowStyle Minimized `
  -RedirectStandardOutput $Output -RedirectStandardError "$Output.err"
# The exit code is kept only for a process whose handle was taken while it ran.
$null = $run.Handle
if ($run.WaitForExit($RunSeconds * 1000)) { exit $run.ExitCode }

[ReleaseCheck.ConsoleControl]::IgnoreControlEvents() | Out-Null
[ReleaseCheck.ConsoleControl]::FreeConsole() | Out-Null
if (-not [ReleaseCheck.ConsoleControl]::AttachConsole([uint32]$run.Id)) {
  $run.Kill()
  exit 4
}
[ReleaseCheck.ConsoleControl]::GenerateConsoleCtrlEvent($CtrlBreak, 0) | Out-Null
Start-Sleep -Seconds 2
[ReleaseCheck.ConsoleControl]::GenerateConsoleCtrlEvent($CtrlC, 0) | Out-Null
[ReleaseCheck.ConsoleControl]::FreeConsole() | Out-Null

if (-not $run.WaitForExit($StopSeconds * 1000)) {
  $run.Kill()
  exit 3
}
exit $run.ExitCode
