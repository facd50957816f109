;; Included first by each workload's file, so that Gambit (gsc, with and
;; without declarations) and CHICKEN (csc -O3) compile every workload as a
;; program of its own: in one module, Gambit compiles all the workloads into
;; one large C function and runs the same code slower.
;;
;; A program takes an optional size, the workload's n (fib's argument, the
;; loop's count, the rounds of lists or trees), and prints its answer.

(cond-expand
  (chicken
   (import (chicken base) (chicken process-context))
   (define (program-arguments) (command-line-arguments)))
  (gambit
   (define (program-arguments) (cdr (command-line)))))

(define (workload-size default)
  (let* ((args (program-arguments))
         (size (if (null? args) default (and (null? (cdr args)) (string->number (car args))))))
    (if (and (integer? size) (exact? size) (>= size 0))
        size
        (begin (display "usage: workload [size]\n" (current-error-port))
               (exit 2)))))

(define (print-answer answer)
  (display answer)
  (newline))
